// zandrel: the native-host stand-in. It starts the app, answers its channels, plays the
// system for the extensions and shows what they draw. Subcommands join as they are built.

#include <cstdio>
#include <string_view>

namespace {

constexpr const char* kUsage =
    "usage: zandrel <command> [options]\n"
    "\n"
    "commands:\n"
    "  version     print the version\n"
    "  help        print this text (also --help, -h)\n";

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  std::string_view cmd = argv[1];
  if (cmd == "--help" || cmd == "-h" || cmd == "help") {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (cmd == "version" || cmd == "--version") {
    std::printf("zandrel %s\n", ZANDREL_VERSION);
    return 0;
  }
  std::fprintf(stderr, "zandrel: unknown command '%s'\n\n%s", argv[1], kUsage);
  return 2;
}
