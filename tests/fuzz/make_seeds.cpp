// Writes the seed corpus of every fuzz target from the shipped game data:
//   make_seeds OUT   fills OUT/<target>/ (tables, data_file, record, stored_record,
//                    base64, script), replacing the seeds it wrote before.
// Tables and data files are the shipped files (tables also cut to their first rows,
// which the fuzzer runs faster); records are built from the tables' own keys and
// texts and sealed under the shipped pass phrase; scripts tap and message the
// objects of the shipped scenes.

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/data/data_reader.hpp"
#include "engine/platform/crypto.hpp"
#include "engine/platform/memory_pref_store.hpp"
#include "save/game_data.hpp"
#include "save/prefs_pro2.hpp"
#include "save/save_config.hpp"
#include "tables/csv_reader.hpp"
#include "tests/fuzz/fuzz_check.hpp"

namespace {

namespace fs = std::filesystem;

// In the order of tables_fuzz.cpp's first byte.
const char* const kTableFiles[] = {"Language",  "Language_2", "Turret",   "Turret_Collect",
                                   "Zombie",    "Zombie_B",   "Name",     "Quest_Lv",
                                   "Battlecar", "Stage",      "Stage_DEF", "Stage_BR"};

// Reads in binary, so line ends and other bytes reach the seed unchanged. A file that cannot be
// opened throws, and main turns that into a message and exit code 1. An empty file gives an empty
// string.
std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error(path.string() + ": cannot open");
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A failed open also leaves the stream in a failed state, so the one test after the write reports
// that too.
void write_file(const fs::path& path, std::string_view text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  if (!out) throw std::runtime_error(path.string() + ": cannot write");
}

// Deletes the target's folder with all it holds and makes it anew, creating OUT itself if needed.
// Call it once per target in a run, since a second call would drop the seeds just written; a
// folder that does not exist yet is no error.
fs::path fresh_folder(const fs::path& out, const char* target) {
  const fs::path dir = out / target;
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// Moves end from one newline to the next and cuts there, leaving out the last newline: for
// "a\nb\nc" and a count of 2, end goes to 1, then 3, and the result is "a\nb". A text with fewer
// newlines than count comes back whole.
std::string first_lines(const std::string& text, int count) {
  std::size_t end = 0;
  for (int i = 0; i < count && end != std::string::npos; ++i) {
    end = text.find('\n', end == 0 ? 0 : end + 1);
  }
  return end == std::string::npos ? text : text.substr(0, end);
}

// Every table, whole and cut to the header and a few rows, behind its table byte.
void table_seeds(const fs::path& out) {
  const fs::path dir = fresh_folder(out, "tables");
  // The index is also the byte written in front of the table, so reordering kTableFiles changes
  // which table a seed is read as.
  for (std::uint8_t i = 0; i < std::size(kTableFiles); ++i) {
    const std::string text = read_file(fuzz::kGameData / "tables" / (std::string(kTableFiles[i]) + ".csv"));
    // Built by count and character because the first tag is a zero byte, which a C string would
    // read as empty.
    const std::string tag(1, static_cast<char>(i));
    write_file(dir / (std::string(kTableFiles[i]) + ".csv"), tag + text);
    // Six lines are the header and up to five rows.
    write_file(dir / (std::string(kTableFiles[i]) + "_head.csv"), tag + first_lines(text, 6));
  }
}

// A missing folder gives an empty list, where the iterator would throw. The paths are sorted
// because directory order is unspecified, so the same data is handled in the same order on every
// run.
std::vector<fs::path> json_files(const fs::path& root) {
  std::vector<fs::path> files;
  if (!fs::is_directory(root)) return files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

void data_file_seeds(const fs::path& out) {
  const fs::path dir = fresh_folder(out, "data_file");
  for (const fs::path& file : json_files(fuzz::kGameData)) {
    // The folder name goes in front so that files of the same name in differently named folders
    // get separate seeds: scenes/Main.json becomes scenes_Main.json.
    write_file(dir / (file.parent_path().filename().string() + "_" + file.filename().string()),
               read_file(file));
  }
}

// One column of a table, every row.
std::vector<std::string> table_column(const char* table, std::size_t column) {
  std::vector<std::string> values;
  // The callback reports no problem for any line, so reading goes on to the end. Rows too short to
  // have the column are passed over, so a position in the result need not be the row number. The
  // fields are copied into strings that outlive the read.
  tables::read_csv_file(fuzz::kGameData / "tables" / (std::string(table) + ".csv"),
                        [&](const tables::CsvLine& line) -> std::optional<tables::FieldProblem> {
                          if (column < line.fields.size()) values.emplace_back(line.fields[column]);
                          return std::nullopt;
                        });
  return values;
}

struct Record {
  // Becomes the seed's file name in the record folder; the stored forms are numbered instead.
  std::string name;
  save::GameData data;
};

// A fresh record, a first run's and a long-played one, from the tables' keys and texts.
std::vector<Record> records() {
  std::vector<Record> out;
  out.push_back({"default", {}});

  save::GameData first;
  first.Inven_Equiped_Turret_Index[12] = 1;
  first.Inven_Equiped_Turret_Locked[12] = true;
  first.Turret_Book[1] = true;
  first.Turret_Book_Reward[1] = true;
  first.Car_Have[1] = true;
  first.Selected_Car = 1;
  first.playerName = "970665Player";
  out.push_back({"first_run", first});

  // Starts from the first-run record, so whatever is not overwritten below keeps that record's
  // values.
  save::GameData late = first;
  const std::vector<std::string> turrets = table_column("Turret", 0);
  const std::vector<std::string> texts = table_column("Language", 5);  // Thai
  // Slot 0 keeps its default. The empty check belongs in the condition because the body takes i
  // modulo the number of turrets, which would divide by zero.
  for (std::size_t i = 1; i < late.Inven_Turret_Index.size() && !turrets.empty(); ++i) {
    // The keys repeat once they run out: with 3 turrets, slots 1, 2, 3 and 4 take keys 1, 2, 0 and
    // 1. A key that is not a number makes stoi throw, which ends the run.
    late.Inven_Turret_Index[i] = std::stoi(turrets[i % turrets.size()]);
    late.Inven_Turret_Lv[i] = static_cast<int>(i % 30);
    late.Inven_Turret_Locked[i] = i % 3 == 0;
  }
  // Turret_Book is indexed by the length of Turret_Piece_Numb, so it must be at least as long. The
  // counts stay within 0 to 100; slot 15, for example, gets 105 % 101 = 4.
  for (std::size_t i = 0; i < late.Turret_Piece_Numb.size(); ++i) {
    late.Turret_Piece_Numb[i] = static_cast<int>(i * 7 % 101);
    late.Turret_Book[i] = i % 2 == 0;
  }
  // Most multiples of 0.1 have no exact binary form, which gives the number writer and reader long
  // fractions to carry.
  for (std::size_t i = 0; i < late.LastTime_Buff.size(); ++i) late.LastTime_Buff[i] = 0.1f * i;
  late.UserName = texts.empty() ? "" : texts.front();
  late.playerLevel = 87;
  // From here on the values sit at awkward places for a number format: beyond 32 bits, very small,
  // the largest 32-bit integer, negative, and with a fraction.
  late.gold = 1.5e12;
  late.Infor_PlayTime = 360000.25;
  late.bone = 1e-7;
  late.gem = 2147483647;
  late.redgem = -1;
  late.DefTime = 599.5f;
  late.Maxstageclear = {420, 61, 33, 0, 0, 0, 0, 0, 0, 0};
  out.push_back({"late", late});
  return out;
}

// Small records of a few members, which the fuzzer mutates far faster than whole ones.
const char* const kPartialRecords[] = {
    R"({"playerLevel":3,"gold":1.5,"UserName":"\u0e1e\ud83d\ude00","Car_Have":[true,false]})",
    R"({"LastTime_Buff":[0.1,1e-45,3.4028234663852886e38],"gem":-2147483648})",
    R"({"playerName":"1Player","playerName":"2Player","unknown":{"a":[null]}})",
    R"( { "Inven_Turret_Index" : [ 1 , 2 ] , "DefTime" : 1E2 , "Tutorial_Number" : 0 } )",
};

void record_seeds(const fs::path& out, const std::vector<Record>& all) {
  const fs::path dir = fresh_folder(out, "record");
  // Whole records go through the game's own writer, while the partial ones below are written as
  // they stand, which keeps their odd spacing, repeated members and unknown names.
  for (const Record& r : all) write_file(dir / (r.name + ".json"), save::write_json_text(r.data));
  int n = 0;
  for (const char* partial : kPartialRecords) {
    write_file(dir / ("partial_" + std::to_string(++n) + ".json"), partial);
  }
}

// Writes the same JSON texts in several forms, with a first byte that tells them apart: 0 for the
// stored text, 1 for plain JSON, 2 for the raw cipher and 3 for the number seed. It also fills the
// base64 folder, since the stored texts serve there too.
void stored_record_seeds(const fs::path& out, const std::vector<Record>& all) {
  const fs::path dir = fresh_folder(out, "stored_record");
  const fs::path b64 = fresh_folder(out, "base64");
  engine::MemoryPrefStore store;
  save::PrefsPro2 prefs(store);
  // The pass phrase has to be set before encrypt_json is called below.
  prefs.Init(save::load_save_config(fuzz::kGameData).pass_phrase);
  engine::TdesKey key;
  // The raw cipher seeds are encrypted here without prefs, under the MD5 digest of the same pass
  // phrase. The digest is 16 bytes, so the key must have room for at least that many.
  const engine::Md5Digest digest = engine::md5(save::load_save_config(fuzz::kGameData).pass_phrase);
  std::copy(digest.begin(), digest.end(), key.begin());

  std::vector<std::string> jsons;
  for (const Record& r : all) jsons.push_back(save::write_json_text(r.data));
  // The records come first and the partial texts after them, so with three records and four
  // partials stored_0 to stored_2 are whole records and stored_3 to stored_6 partial ones.
  for (const char* partial : kPartialRecords) jsons.emplace_back(partial);
  for (std::size_t i = 0; i < jsons.size(); ++i) {
    const std::string n = std::to_string(i);
    const std::string stored = prefs.encrypt_json(jsons[i]);
    write_file(dir / ("stored_" + n), std::string(1, '\0') + stored);
    write_file(dir / ("json_" + n), std::string(1, '\1') + jsons[i]);
    const engine::Bytes cipher = engine::tdes_ecb_encrypt(key, jsons[i]);
    // Copied by iterators because cipher bytes may include zeros, where a C string would end.
    write_file(dir / ("cipher_" + n),
               std::string(1, '\2') + std::string(cipher.begin(), cipher.end()));
    // 96 characters are 24 whole groups of four, so the cut does not split a base64 group.
    write_file(b64 / ("stored_" + n), stored.substr(0, std::min<std::size_t>(stored.size(), 96)));
  }
  write_file(dir / "number", std::string(1, '\3'));
  write_file(b64 / "empty", "");
  // Five bytes leave a last group of two, so the text is 8 characters long and ends in one "=".
  write_file(b64 / "padded", engine::base64_encode(std::string_view("Stage")));
}

// Every object path of a scene, parents first ("Canvas", "Canvas/Start", ...).
void object_paths(const engine::DataNode& objects, const std::string& parent,
                  std::vector<std::string>& out) {
  if (!objects.is_array()) return;
  for (const engine::DataNode& o : objects.items()) {
    // Entries that are not objects or have no string name are passed over, and children of an
    // unnamed object go with it, since they would have no path to hang from.
    if (!o.is_object()) continue;
    const engine::DataNode* name = o.find("name");
    if (!name || !name->is_string()) continue;
    const std::string path = parent.empty() ? name->as_string() : parent + "/" + name->as_string();
    // Added before the children are visited, which puts a parent ahead of its descendants in the
    // list.
    out.push_back(path);
    if (const engine::DataNode* children = o.find("children")) object_paths(*children, path, out);
  }
}

void script_seeds(const fs::path& out) {
  const fs::path dir = fresh_folder(out, "script");
  for (const fs::path& file : json_files(fuzz::kGameData / "scenes")) {
    const engine::DataNode scene = engine::load_data_file(file);
    std::vector<std::string> paths;
    // A scene without objects still gets a script, made of the heading and the closing lines.
    if (const engine::DataNode* objects = scene.find("objects")) object_paths(*objects, "", paths);
    std::string script = "# " + file.stem().string() + "\n";
    double at = 0.25;
    for (const std::string& path : paths) {
      // The tap and the message to an object share one time, and the next object follows half a
      // second later: 0.25, 0.75, 1.25 and so on.
      script += "at " + std::to_string(at) + " tap-path " + path + "\n";
      script += "at " + std::to_string(at) + " send " + path + " OnClick 1\n";
      at += 0.5;
    }
    // The ending mixes a tab indent, a CRLF and a blank line into the syntax. From the fourth
    // object on, at 1.75, these times lie before earlier lines, so such scripts are not in time
    // order.
    script += "at 1.5 tap 360 640\n\tat 2 back\r\n\n";
    write_file(dir / (file.stem().string() + ".txt"), script);
  }
}

}  // namespace

// Exit code 2 means wrong usage and 1 a failure while writing. The folders are replaced one after
// another, so a failure midway leaves the earlier ones new and the later ones as they were.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make_seeds OUT\n";
    return 2;
  }
  try {
    const fs::path out = argv[1];
    table_seeds(out);
    data_file_seeds(out);
    // Built once and passed to both writers, so the stored seeds hold the same records as the
    // plain ones.
    const std::vector<Record> all = records();
    record_seeds(out, all);
    stored_record_seeds(out, all);
    script_seeds(out);
  } catch (const std::exception& e) {
    std::cerr << "make_seeds: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
