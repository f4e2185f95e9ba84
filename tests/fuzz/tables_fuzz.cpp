// The content table reader and the record builders, then the content check over the
// shipped tables with one of them replaced. The first byte picks the table (in load
// order), the rest is its text. Every line handed on is the text's next line split at
// every comma, numbered in order.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include "tables/content_check.hpp"
#include "tables/content_tables.hpp"
#include "tables/csv_reader.hpp"
#include "tables/record_builder.hpp"
#include "tests/fuzz/fuzz_check.hpp"

namespace {

using tables::ContentTables;

// Reads `text` into a fresh dictionary that stands in for the shipped one while the
// check runs.
template <class R>
void replace_and_check(ContentTables& shipped, tables::Dictionary<R> ContentTables::*member,
                       std::string_view text, std::string_view file) {
  tables::Dictionary<R> read((shipped.*member).name());
  std::size_t lines = 0;
  // For "h\na,b\nc" this is 1. The first row then starts at 2 and ends before the feed at 5,
  // giving "a,b"; the second starts at 6, finds no further feed and takes the rest, "c".
  std::size_t next = text.find('\n');  // the start of the line after the header, less one
  const auto error = tables::read_csv(text, file, [&](const tables::CsvLine& line) {
    fuzz::check(line.number == static_cast<int>(lines) + 2, "lines are numbered from 2 in order");
    ++lines;
    fuzz::check(next != std::string_view::npos, "a line after the last line feed but one");
    const std::size_t start = next + 1;
    next = text.find('\n', start);
    const std::string_view raw =
        text.substr(start, next == std::string_view::npos ? std::string_view::npos : next - start);
    std::string joined;
    // Joining undoes the split exactly, empty fields included: "a,,b" must arrive as three fields.
    // Quotes get no special treatment, so a comma between quotes splits as well.
    for (std::size_t i = 0; i < line.fields.size(); ++i) {
      if (i > 0) joined += ',';
      joined += line.fields[i];
    }
    fuzz::check(joined == raw, "a line's fields are not the line split at its commas");
    return tables::add_record(read, line);
  });
  // A refused text ends here, before the swap, so the shipped tables are not touched by it.
  if (error) {
    fuzz::check(!error->message().empty(), "a table error has a message");
    return;
  }
  fuzz::check(read.size() == lines, "a table that loaded whole has one record a line");
  // The shipped tables live on between inputs, so the second swap has to put the original back.
  // Nothing between the two swaps may return early, or later inputs would be checked against this
  // one's table.
  std::swap(shipped.*member, read);
  for (const tables::ContentProblem& problem : tables::check_content(shipped)) {
    fuzz::check(!problem.message().empty(), "a content problem has a message");
  }
  std::swap(shipped.*member, read);
}

// Each table has its own row type, so the rows of kTables hold a plain function pointer of one
// common signature instead of the dictionary itself.
struct Table {
  const char* file;
  void (*run)(ContentTables&, std::string_view, std::string_view);
};

// The member pointer is a template argument, which ties each instance to its table and leaves a
// function whose address fits Table::run.
template <class R, tables::Dictionary<R> ContentTables::*member>
void run(ContentTables& shipped, std::string_view text, std::string_view file) {
  replace_and_check(shipped, member, text, file);
}

// The order is part of the input format, since the first byte selects by position: a byte of 14
// gives 14 % 12 = 2, Turret.csv. Reordering or inserting rows changes what saved inputs mean.
const std::array<Table, 12> kTables{{
    {"Language.csv", &run<tables::RefLanguage, &ContentTables::refLanguage>},
    {"Language_2.csv", &run<tables::RefInforText, &ContentTables::refInforText>},
    {"Turret.csv", &run<tables::RefTurret, &ContentTables::refTurret>},
    {"Turret_Collect.csv", &run<tables::RefTurretCollect, &ContentTables::refTurretCollect>},
    {"Zombie.csv", &run<tables::RefZombie, &ContentTables::refZombie>},
    {"Zombie_B.csv", &run<tables::RefZombie_B, &ContentTables::refZombie_B>},
    {"Name.csv", &run<tables::RefDataText, &ContentTables::refDataText>},
    {"Quest_Lv.csv", &run<tables::RefQuest_Lv, &ContentTables::refQuest_Lv>},
    {"Battlecar.csv", &run<tables::RefBattlecar, &ContentTables::refBattlecar>},
    {"Stage.csv", &run<tables::RefStage, &ContentTables::refStage>},
    {"Stage_DEF.csv", &run<tables::RefStage_DEF, &ContentTables::refStage_DEF>},
    {"Stage_BR.csv", &run<tables::RefStage_BR, &ContentTables::refStage_BR>},
}};

template <class R>
void load_shipped(tables::Dictionary<R>& into, const char* file) {
  const auto error = tables::read_csv_file(
      fuzz::kGameData / "tables" / file,
      [&](const tables::CsvLine& line) { return tables::add_record(into, line); });
  if (error) fuzz::broken("a shipped table does not load");
}

// The second static runs its initializer once, after `tables` exists, and later calls return the
// filled tables. The reference is mutable because replace_and_check swaps a table in and out.
ContentTables& shipped() {
  static ContentTables tables;
  static const bool loaded = [] {
    load_shipped(tables.refLanguage, "Language.csv");
    load_shipped(tables.refInforText, "Language_2.csv");
    load_shipped(tables.refTurret, "Turret.csv");
    load_shipped(tables.refTurretCollect, "Turret_Collect.csv");
    load_shipped(tables.refZombie, "Zombie.csv");
    load_shipped(tables.refZombie_B, "Zombie_B.csv");
    load_shipped(tables.refDataText, "Name.csv");
    load_shipped(tables.refQuest_Lv, "Quest_Lv.csv");
    load_shipped(tables.refBattlecar, "Battlecar.csv");
    load_shipped(tables.refStage, "Stage.csv");
    load_shipped(tables.refStage_DEF, "Stage_DEF.csv");
    load_shipped(tables.refStage_BR, "Stage_BR.csv");
    return true;
  }();
  fuzz::check(loaded, "the shipped tables loaded");
  return tables;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::quiet_log();
  // Loads the tables before the first input, so a shipped table that fails to load shows at
  // start-up and not as the fault of some input.
  shipped();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // One byte is needed to pick the table. An input of just that byte is still run, with an empty
  // text.
  if (size == 0) return 0;
  const Table& table = kTables[data[0] % kTables.size()];
  table.run(shipped(), fuzz::text_of(data + 1, size - 1), table.file);
  return 0;
}
