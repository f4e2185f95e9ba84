// One lobby save point of a late-game record (JSON, Triple DES, Base64, the SQLite
// commit; target: at most 1 ms median and at most 1.5 times the cipher alone) and
// one load of it (target: at most 1 ms). The floors are OpenSSL's two-key Triple DES
// on the very same bytes, straight through EVP, measured in the same run; the
// pieces of the save are measured one by one beside them.

#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <stdlib.h>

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

// Two records that differ the way consecutive save points do. SQLite leaves a row
// whose bytes did not change unwritten (and then has nothing to sync), so every
// iteration stores a text that differs from the one before it.
struct SavePair {
  // shift: the second record's change moves every later byte of the text (a longer
  // player name), so that every page of the entry is rewritten; otherwise only the
  // gold changes, in place, as after a kill and a purchase.
  explicit SavePair(bool shift) : first(late_game_record()), second(first) {
    if (shift) {
      second.playerName += "2";
    } else {
      second.gold += 1000;
    }
  }
  const save::GameData& next() { return (m_flip = !m_flip) ? first : second; }
  save::GameData first;
  save::GameData second;

 private:
  bool m_flip = false;
};

void BM_LobbySavePoint(benchmark::State& state) {
  StoreFile file;
  save::PrefsPro2 prefs(*file.store);
  prefs.Init(kPhrase);
  SavePair records(state.range(0) != 0);
  for (auto _ : state) prefs.SetClass(save::keys::gameData, records.next());
  state.counters["json_bytes"] = static_cast<double>(record_json().size());
}

void BM_LoadRecord(benchmark::State& state) {
  StoreFile file;
  save::PrefsPro2 prefs(*file.store);
  prefs.Init(kPhrase);
  prefs.SetClass(save::keys::gameData, late_game_record());
  for (auto _ : state) {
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

// The pieces of the save point, one by one.
void BM_Part_RecordToJson(benchmark::State& state) {
  const save::GameData record = late_game_record();
  for (auto _ : state) benchmark::DoNotOptimize(save::write_json_text(record));
}

void BM_Part_EngineEncrypt(benchmark::State& state) {
  const std::string json = record_json();
  const engine::TdesKey key = engine::md5(std::string_view(kPhrase));
  for (auto _ : state) benchmark::DoNotOptimize(engine::tdes_ecb_encrypt(key, json));
}

void BM_Part_Base64(benchmark::State& state) {
  const std::string json = record_json();
  const engine::Bytes sealed =
      engine::tdes_ecb_encrypt(engine::md5(std::string_view(kPhrase)), json);
  for (auto _ : state) benchmark::DoNotOptimize(engine::base64_encode(sealed));
}

void BM_Part_SqliteCommit(benchmark::State& state) {
  StoreFile file;
  save::PrefsPro2 prefs(*file.store);
  prefs.Init(kPhrase);
  SavePair records(state.range(0) != 0);
  const std::string texts[2] = {prefs.GetStringData(save::keys::gameData, records.first),
                                prefs.GetStringData(save::keys::gameData, records.second)};
  bool flip = false;
  for (auto _ : state) prefs.store_text(save::keys::gameData, texts[flip = !flip]);
}

void BM_Part_JsonToRecord(benchmark::State& state) {
  const std::string json = record_json();
  for (auto _ : state) {
    save::GameData record;
    benchmark::DoNotOptimize(save::read_json_text(json, record));
  }
}

constexpr int kRepetitions = 9;

BENCHMARK(BM_LobbySavePoint)
    ->ArgName("shifted")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_OpenSslEncryptFloor)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_LoadRecord)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_OpenSslDecryptFloor)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_Part_RecordToJson)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_Part_EngineEncrypt)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_Part_Base64)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_Part_SqliteCommit)
    ->ArgName("shifted")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_Part_JsonToRecord)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true);

}  // namespace
