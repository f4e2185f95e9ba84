// One lobby save point of a late-game record (JSON, Triple DES, Base64, the SQLite
// commit; target: at most 1 ms median and at most 1.5 times the cipher alone) and
// one load of it (target: at most 1 ms). The floors are OpenSSL's two-key Triple DES
// on the very same bytes, straight through EVP, measured in the same run; the
// steps of the save are measured one by one beside them.
//
// The record changes before every save, as a session's record does between two save
// points (gold, kills, play time, a timer, a material; now and then a number gains a
// digit and moves the rest of the text), so no two saves store the same text and the
// cipher meets new blocks every time. The first save of a session is measured apart:
// a new store wrapper and a cold cipher for every save.

#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <stdlib.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "engine/platform/crypto.hpp"
#include "engine/platform/json.hpp"
#include "engine/platform/sqlite_pref_store.hpp"
#include "save/game_data.hpp"
#include "save/pref_keys.hpp"
#include "save/prefs_pro2.hpp"

namespace {

constexpr const char* kPhrase = "BENCHWORDS";

// A player far into the game: a full bag and board, a filled book, upgrades,
// materials, quests and running timers. Reserved members stay at their defaults,
// as no rule ever sets them.
save::GameData late_game_record() {
  save::GameData d;
  d.playerName = "402137Player";
  d.playerLevel = 187;
  d.playerExp = 123456;
  d.Infor_PlayTime = 1987654;
  d.Infor_KillMonster = 2345678;
  d.Infor_ViewVideo = 321;
  d.Infor_Return = 12;
  d.gold = 98765432101.0;
  d.redgem = 54321;
  d.pupple = 8765;
  d.gem = 123456;
  d.bone = 4567890;
  d.Selected_Car = 17;
  for (int i = 0; i < 100; ++i) {
    d.material_etc[i] = (i * 7919) % 5000;
    d.Upgrade_Lv_Gold[i] = i < 5 ? 100 + i : 0;
    d.Upgrade_Lv_Redgem[i] = i < 6 ? 90 : 0;
    d.Upgrade_Lv_Gem[i] = i < 5 ? 20 : 0;
    d.Upgrade_Lv_PuppleCoin[i] = i < 4 ? 45 : 0;
    d.Artipact_Lv_1[i] = i < 10 ? 50 : 0;
    d.Artipact_Lv_2[i] = i < 10 ? 37 : 0;
    d.QuestLv[i] = i < 9 ? 40 + i : 0;
  }
  for (int i = 0; i < 5; ++i) {
    d.Gift[i] = 3 + i;
    d.Skill_Unlock[i] = true;
    d.Skill_Lv[i] = 100;
    d.Skill_Coldtime[i] = 250 * i;
  }
  for (int i = 1; i < 18; ++i) {
    d.Car_Have[i] = true;
    d.Car_Lv[i] = 1;
  }
  for (int i = 0; i < 25; ++i) {
    d.Inven_Equiped_Turret_Index[i] = 1 + (i * 13) % 78;
    d.Inven_Equiped_Turret_Lv[i] = 25;
    d.Inven_Equiped_Turret_Plus[i] = 10;
    d.Inven_Equiped_Turret_Sp[i] = i % 4;
    d.Inven_Equiped_Turret_Locked[i] = i % 3 == 0;
  }
  for (int i = 1; i < 50; ++i) {
    d.Inven_Turret_Index[i] = 1 + (i * 31) % 78;
    d.Inven_Turret_Lv[i] = i % 26;
    d.Inven_Turret_Plus[i] = i % 11;
    d.Inven_Turret_Sp[i] = i % 4;
    d.Inven_Turret_Locked[i] = i % 5 == 0;
  }
  for (int i = 1; i <= 78; ++i) {
    d.Turret_Book[i] = true;
    d.Turret_Book_Reward[i] = i % 2 == 0;
    d.Turret_Piece_Numb[i] = (i * 37) % 1300;
  }
  d.DefTicket = 1;
  d.DefTime = 187.203125f;
  d.RaidTicket = 0;
  d.RaidTime = 433.671875f;
  d.Now_Wave = 1873;
  d.Maxstageclear[0] = 1873;
  d.Maxstageclear[1] = 20;
  d.Maxstageclear[2] = 17;
  for (int i = 0; i < 20; ++i)
    d.LastTime_Buff[i] = i < 6 ? 600.0f - 37.25f * static_cast<float>(i) : 0.0f;
  for (int i = 0; i < 20; ++i) {
    d.INAPP[i] = i % 3;
    d.GOALPACK_END[i] = i < 12;
  }
  d.ITEM_BUY[0] = true;
  for (int i = 1; i <= 187; ++i) d.Quest_LV_Quest_End[i] = true;
  return d;
}

// A fresh store file, removed with its folder at the end.
struct StoreFile {
  StoreFile() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "brimhold-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    folder = pattern;
    store.emplace(folder / "prefs.sqlite3");
  }
  ~StoreFile() {
    store.reset();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
  std::filesystem::path folder;
  std::optional<engine::SqlitePrefStore> store;
};

std::string record_json() {
  return save::write_json_text(late_game_record());
}

struct Cipher {
  explicit Cipher(bool encrypt) : ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free) {
    const engine::Md5Digest key = engine::md5(std::string_view(kPhrase));
    EVP_CipherInit_ex(ctx.get(), EVP_des_ede_ecb(), nullptr, key.data(), nullptr, encrypt ? 1 : 0);
  }
  std::size_t run(const std::vector<unsigned char>& in, std::vector<unsigned char>& out) {
    EVP_CipherInit_ex(ctx.get(), nullptr, nullptr, nullptr, nullptr, -1);
    int a = 0, b = 0;
    EVP_CipherUpdate(ctx.get(), out.data(), &a, in.data(), static_cast<int>(in.size()));
    EVP_CipherFinal_ex(ctx.get(), out.data() + a, &b);
    return static_cast<std::size_t>(a + b);
  }
  std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx;
};

// A session's record: every step() changes it as a few seconds of play do, so that
// consecutive save points differ, and never repeat, the way a player's do.
class Session {
 public:
  Session() : m_record(late_game_record()) {}
  const save::GameData& step() {
    ++m_steps;
    m_record.gold += 1237;
    m_record.bone += 11;
    m_record.Infor_KillMonster += 3;
    m_record.Infor_PlayTime += 4;
    m_record.playerExp += 29;
    m_record.DefTime = 187.203125f + static_cast<float>(m_steps % 113) * 0.25f;
    m_record.material_etc[m_steps % 30] += 1;
    if (m_steps % 40 == 0) ++m_record.Now_Wave;
    return m_record;
  }
  const save::GameData& record() const { return m_record; }

 private:
  save::GameData m_record;
  std::uint64_t m_steps = 0;
};

// The save point of a running session: the store wrapper and its cipher have made
// the session's earlier saves.
void BM_LobbySavePoint(benchmark::State& state) {
  StoreFile file;
  save::PrefsPro2 prefs(*file.store);
  prefs.Init(kPhrase);
  Session session;
  prefs.SetClass(save::keys::gameData, session.step());
  for (auto _ : state) prefs.SetClass(save::keys::gameData, session.step());
  state.counters["json_bytes"] = static_cast<double>(record_json().size());
}

// The first save point of a session: a new wrapper with a cold cipher, made in the
// time, as the first save after a start meets it.
void BM_FirstSavePoint(benchmark::State& state) {
  StoreFile file;
  Session session;
  {
    save::PrefsPro2 earlier(*file.store);
    earlier.Init(kPhrase);
    earlier.SetClass(save::keys::gameData, session.step());
  }
  for (auto _ : state) {
    save::PrefsPro2 prefs(*file.store);
    prefs.Init(kPhrase);
    prefs.SetClass(save::keys::gameData, session.step());
  }
}

// The load at a start: a new PrefsPro2 (and cipher) for every load, made in the
// time, as DataManager makes one; nothing of the record is known to it.
void BM_LoadRecord(benchmark::State& state) {
  StoreFile file;
  {
    save::PrefsPro2 writer(*file.store);
    writer.Init(kPhrase);
    writer.SetClass(save::keys::gameData, late_game_record());
  }
  for (auto _ : state) {
    save::PrefsPro2 prefs(*file.store);
    prefs.Init(kPhrase);
    auto record = prefs.GetClass<save::GameData>(save::keys::gameData);
    benchmark::DoNotOptimize(record);
  }
}

void BM_OpenSslEncryptFloor(benchmark::State& state) {
  const std::string json = record_json();
  const std::vector<unsigned char> in(json.begin(), json.end());
  std::vector<unsigned char> out(in.size() + 8);
  Cipher cipher(true);
  for (auto _ : state) benchmark::DoNotOptimize(cipher.run(in, out));
}

void BM_OpenSslDecryptFloor(benchmark::State& state) {
  const std::string json = record_json();
  const engine::Bytes sealed =
      engine::tdes_ecb_encrypt(engine::md5(std::string_view(kPhrase)), json);
  const std::vector<unsigned char> in(sealed.begin(), sealed.end());
  std::vector<unsigned char> out(in.size() + 8);
  Cipher cipher(false);
  for (auto _ : state) benchmark::DoNotOptimize(cipher.run(in, out));
}

// The steps of the save point and of the load, one by one.
void BM_RecordToJson(benchmark::State& state) {
  Session session;
  for (auto _ : state) benchmark::DoNotOptimize(save::write_json_text(session.step()));
}

// The texts of a session's consecutive save points, made outside the time; only the
// call being measured is timed, by hand.
template <typename Work>
void time_each_save(benchmark::State& state, Work&& work) {
  Session session;
  for (auto _ : state) {
    const std::string text = save::write_json_text(session.step());
    const auto start = std::chrono::steady_clock::now();
    work(text);
    state.SetIterationTime(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
}

// The cipher the store uses over a session's consecutive save points (threads:0
// lets it share new blocks among the machine's choice of threads, threads:1 holds it
// to the caller): the blocks it met at the save before it looks up; the changed
// ones, and those a longer number moved, it runs.
void BM_EncryptNextSave(benchmark::State& state) {
  engine::TdesEcbCipher cipher(engine::md5(std::string_view(kPhrase)),
                               static_cast<unsigned>(state.range(0)));
  engine::Bytes out;
  time_each_save(state, [&](const std::string& text) {
    cipher.encrypt(text, out);
    benchmark::DoNotOptimize(out.data());
  });
  state.counters["threads_used"] = cipher.threads();
}

// The first save of a session: a new cipher that knows none of the record's blocks,
// made in the time. The record's few hundred different blocks run.
void BM_EncryptFirstSave(benchmark::State& state) {
  const engine::TdesKey key = engine::md5(std::string_view(kPhrase));
  engine::Bytes out;
  time_each_save(state, [&](const std::string& text) {
    engine::TdesEcbCipher cipher(key, 1);
    cipher.encrypt(text, out);
    benchmark::DoNotOptimize(out.data());
  });
}

// The worst text: no block repeats, within it or from earlier calls (a fresh salt in
// every block), so every block runs, shared among the threads.
void BM_EncryptNoBlockRepeated(benchmark::State& state) {
  engine::TdesEcbCipher cipher(engine::md5(std::string_view(kPhrase)),
                               static_cast<unsigned>(state.range(0)));
  std::string text(19065, ' ');
  engine::Bytes out;
  std::uint32_t salt = 0;
  for (auto _ : state) {
    ++salt;
    for (std::size_t at = 0; at + 8 <= text.size(); at += 8) {
      const std::uint32_t words[2] = {salt, static_cast<std::uint32_t>(at)};
      std::memcpy(text.data() + at, words, 8);
    }
    const auto start = std::chrono::steady_clock::now();
    cipher.encrypt(text, out);
    benchmark::DoNotOptimize(out.data());
    state.SetIterationTime(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  state.counters["threads_used"] = cipher.threads();
}

void BM_Base64Encode(benchmark::State& state) {
  const std::string json = record_json();
  const engine::Bytes sealed =
      engine::tdes_ecb_encrypt(engine::md5(std::string_view(kPhrase)), json);
  std::string text;
  for (auto _ : state) {
    engine::base64_encode_into(sealed, text);
    benchmark::DoNotOptimize(text.data());
  }
}

// Storing a save point's sealed text: the SQLite write and its synced commit. The
// text is sealed outside the time; it differs from the one stored before it.
void BM_SqliteCommit(benchmark::State& state) {
  StoreFile file;
  save::PrefsPro2 prefs(*file.store);
  prefs.Init(kPhrase);
  Session session;
  for (auto _ : state) {
    const std::string sealed = prefs.GetStringData(save::keys::gameData, session.step());
    const auto start = std::chrono::steady_clock::now();
    prefs.store_text(save::keys::gameData, sealed);
    state.SetIterationTime(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
}

void BM_SqliteRead(benchmark::State& state) {
  StoreFile file;
  save::PrefsPro2 prefs(*file.store);
  prefs.Init(kPhrase);
  prefs.SetClass(save::keys::gameData, late_game_record());
  for (auto _ : state) benchmark::DoNotOptimize(prefs.stored_text(save::keys::gameData));
}

void BM_Base64Decode(benchmark::State& state) {
  const engine::Bytes sealed =
      engine::tdes_ecb_encrypt(engine::md5(std::string_view(kPhrase)), record_json());
  const std::string text = engine::base64_encode(sealed);
  engine::Bytes out;
  for (auto _ : state) benchmark::DoNotOptimize(engine::base64_decode_into(text, out));
}

// Decrypting the stored record with a new cipher, as a start does (made in the time).
void BM_DecryptAtStart(benchmark::State& state) {
  const engine::TdesKey key = engine::md5(std::string_view(kPhrase));
  const engine::Bytes sealed = engine::tdes_ecb_encrypt(key, record_json());
  engine::Bytes out;
  for (auto _ : state) {
    engine::TdesEcbCipher cipher(key, 1);
    benchmark::DoNotOptimize(cipher.decrypt(sealed, out));
  }
}

void BM_JsonToRecord(benchmark::State& state) {
  const std::string json = record_json();
  for (auto _ : state) {
    save::GameData record;
    benchmark::DoNotOptimize(save::read_json_text(json, record));
  }
}

// Wall time decides and is reported; the CPU column is the whole process's, worker
// threads included, so that sharing the cipher does not hide its cost.
void Figures(benchmark::internal::Benchmark* b) {
  b->Unit(benchmark::kMicrosecond)
      ->UseRealTime()
      ->MeasureProcessCPUTime()
      ->Repetitions(9)
      ->ReportAggregatesOnly(true);
}

// Figures whose iterations time one call by hand, the rest of the iteration aside.
void HandTimed(benchmark::internal::Benchmark* b) {
  b->Unit(benchmark::kMicrosecond)
      ->UseManualTime()
      ->MeasureProcessCPUTime()
      ->Repetitions(9)
      ->ReportAggregatesOnly(true);
}

BENCHMARK(BM_LobbySavePoint)->Apply(Figures);
BENCHMARK(BM_FirstSavePoint)->Apply(Figures);
BENCHMARK(BM_OpenSslEncryptFloor)->Apply(Figures);
BENCHMARK(BM_LoadRecord)->Apply(Figures);
BENCHMARK(BM_OpenSslDecryptFloor)->Apply(Figures);
BENCHMARK(BM_RecordToJson)->Apply(Figures);
BENCHMARK(BM_EncryptNextSave)->ArgName("threads")->Arg(0)->Arg(1)->Apply(HandTimed);
BENCHMARK(BM_EncryptFirstSave)->Apply(HandTimed);
BENCHMARK(BM_EncryptNoBlockRepeated)->ArgName("threads")->Arg(0)->Arg(1)->Apply(HandTimed);
BENCHMARK(BM_Base64Encode)->Apply(Figures);
BENCHMARK(BM_SqliteCommit)->Apply(HandTimed);
BENCHMARK(BM_SqliteRead)->Apply(Figures);
BENCHMARK(BM_Base64Decode)->Apply(Figures);
BENCHMARK(BM_DecryptAtStart)->Apply(Figures);
BENCHMARK(BM_JsonToRecord)->Apply(Figures);

}  // namespace
