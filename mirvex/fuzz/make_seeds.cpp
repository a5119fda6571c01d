// Writes the fuzzers' seed corpus: make_seeds <dir> creates <dir>/ott and <dir>/cells.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "mirvex/tests/ott_writer.h"

namespace {

using mirvex::testing::OttWriter;
using mirvex::testing::sampleDays;
using mirvex::testing::squareRing;

void write(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <dir>\n", argv[0]);
    return 2;
  }
  std::filesystem::path dir(argv[1]);
  std::filesystem::create_directories(dir / "ott");
  std::filesystem::create_directories(dir / "cells");

  OttWriter valid = OttWriter::valid();
  write(dir / "ott" / "valid.ott", valid.bytes());

  OttWriter noRows = OttWriter::valid();
  noRows.rows.clear();
  write(dir / "ott" / "no_rows.ott", noRows.bytes());

  OttWriter wide = OttWriter::valid();
  wide.header["columns"] = core::Json::array(
      {"imsak", "fajr", "sunrise", "dhuha", "dhuhr", "asr", "asrHanafi", "maghrib", "isha", "eid"});
  wide.header["asrShadow"] = 2;
  wide.rows = {"P1 2026-01-01 0520053006400700130016001700190020300800ddddddddddeeeeeeeeee~0600ccccccccc",
               "A1 2026-12-30 0520053006400700130016001700190020300800"};
  wide.locality("A1")["area"]["polygons"].push_back(squareRing(50000000, 10000000, 20000));
  write(dir / "ott" / "all_columns.ott", wide.bytes());

  OttWriter shuffled = OttWriter::valid();
  shuffled.rows.clear();
  shuffled.row("P1", "2026-03-01", sampleDays(40, 60));
  shuffled.row("P1", "2026-01-01", sampleDays(59));
  shuffled.row("P2", "2026-01-01", sampleDays(120));
  write(dir / "ott" / "shuffled.ott", shuffled.bytes());

  write(dir / "cells" / "one_day", std::string(1, '\x07') + "05430553070607331308163119062021");
  write(dir / "cells" / "two_days", std::string(1, '\x07') + "05430553070607331308163119062021deeddedd");
  write(dir / "cells" / "escapes", std::string(1, '\x00') + "0100~0456gabcdef~4759a");
  write(dir / "cells" / "year", std::string(1, '\x05') + mirvex::testing::encodeCells(sampleDays(366)));
  return 0;
}
