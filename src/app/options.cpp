/*
 * Parses the command line in a single left-to-right pass and holds the help text. Options that
 * take a value share one branch, which fetches the value first and then converts it by option
 * name. The first bad argument ends the parse with a message, so a bad option is reported even
 * when `--help` came before it. A repeated option overwrites its earlier value, except that the
 * paths of `--check` add up.
 */
#include "app/options.hpp"

#include <charconv>
#include <cstring>

namespace lb {

// The level range, frame count and default size are written out by hand here, so a change to the
// parser's limits or to the defaults in options.hpp must be repeated in this text.
std::string HelpText() {
  return "usage: ledgeblade [options]\n"
         "  --headless            run without a window or audio device (600 frames unless --frames)\n"
         "  --scene NAME|PATH     start in a scene under assets/scenes/ by name, or a scene file\n"
         "  --level N             play level N (1..11): stored as the player's progress, starting in Scene_1\n"
         "  --frames N            stop after N frames\n"
         "  --dump FILE           at exit, write every live object and its components' state as JSON\n"
         "  --input FILE          play a scripted input file (one event per line: FRAME key|touch|mouse|ui ...);\n"
         "                        scripted runs use the fixed 1/60 s frame, so they replay exactly\n"
         "  --record FILE         record the session as a scripted-input file (runs on the fixed 1/60 s clock)\n"
         "  --screenshot FILE     write the last frame shown to a PNG (needs a window; use with --frames)\n"
         "  --stats FILE          at exit, write frame statistics over the frames after the first 60 as JSON:\n"
         "                        frames, drawCalls and triangles (mean, max; null headless), cpuFrameMs (mean,\n"
         "                        p95), allocationsPerFrame (mean, max), residentKb (the most in the first and\n"
         "                        in the last quarter of those frames, max; null off Linux)\n"
         "  --check [PATH...]     validate every scene and prefab under the assets, or the given files; exit 1 on errors\n"
         "  --assets DIR          read assets from DIR instead of the source tree's assets/\n"
         "  --size WxH            window size in pixels (default 1280x720; a player's session reopens as it was left)\n"
         "  --fullscreen          start fullscreen (F11 or the settings toggle it; they remember it)\n"
         "  --mobile              behave as a touch device: the on-screen controls follow touches\n"
         "  --inspector           start with the developer inspector shown (F1 toggles it; needs a window)\n"
         "  --help                this text\n";
}

// Accepts a number only when it fills the whole text: "12" passes, while "12a", "+12", " 12" and
// the empty string fail, as does a number too large for a long. A minus sign is accepted, so
// callers check the range themselves.
static bool parseLong(const char* text, long& out) {
  const char* end = text + std::strlen(text);
  auto [ptr, ec] = std::from_chars(text, end, out);
  return ec == std::errc() && ptr == end;
}

std::optional<Options> ParseOptions(int argc, const char* const* argv, std::string* error) {
  Options o;
  // Callers may pass a null `error`; the parse then still fails, only without the message.
  auto fail = [&](std::string message) -> std::optional<Options> {
    if (error) *error = std::move(message);
    return std::nullopt;
  };
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // An argument that starts with two dashes counts as the next option, not as a value, so
    // `--dump --mobile` reports that `--dump` needs a value. A single dash passes, which lets
    // `--frames -5` reach the range check.
    auto value = [&](const char* what) -> const char* {
      if (i + 1 >= argc || std::strncmp(argv[i + 1], "--", 2) == 0) return nullptr;
      (void)what;
      // Stepping `i` here consumes the value, so the loop goes on with the argument after it.
      return argv[++i];
    };
    if (arg == "--help" || arg == "-h") {
      o.help = true;
    } else if (arg == "--headless") {
      o.headless = true;
    } else if (arg == "--fullscreen") {
      o.fullscreen = true;
    } else if (arg == "--mobile") {
      o.mobile = true;
    } else if (arg == "--inspector") {
      o.inspector = true;
    } else if (arg == "--check") {
      // The paths are optional and run up to the next argument that starts with two dashes; with
      // none, `checkPaths` stays empty.
      o.check = true;
      while (i + 1 < argc && std::strncmp(argv[i + 1], "--", 2) != 0) o.checkPaths.push_back(argv[++i]);
    } else if (arg == "--scene" || arg == "--dump" || arg == "--input" || arg == "--record" || arg == "--screenshot" ||
               arg == "--stats" || arg == "--assets" || arg == "--frames" || arg == "--size" || arg == "--level") {
      const char* v = value(arg.c_str());
      if (!v) return fail(arg + " needs a value");
      if (arg == "--scene") o.scene = v;
      else if (arg == "--dump") o.dumpPath = v;
      else if (arg == "--input") o.inputPath = v;
      else if (arg == "--record") o.recordPath = v;
      else if (arg == "--screenshot") o.screenshotPath = v;
      else if (arg == "--stats") o.statsPath = v;
      else if (arg == "--assets") o.assetsDir = v;
      else if (arg == "--level") {
        long n = 0;
        if (!parseLong(v, n) || n < 1 || n > 11) return fail("--level needs a level number from 1 to 11, not \"" + std::string(v) + "\"");
        o.level = static_cast<int>(n);
      } else if (arg == "--frames") {
        long n = 0;
        if (!parseLong(v, n) || n < 0) return fail("--frames needs a whole number of frames, 0 or more, not \"" + std::string(v) + "\"");
        // An explicit 0 is stored too and stays distinct from an option that was not given.
        o.frames = n;
      } else {
        // Only `--size` is left at this point. A new option added to the list above needs its own
        // branch, or its value would be read as a size.
        std::string s = v;
        // Splits at the first x: "1280x720" gives 1280 and 720, while "1280x720x2" fails because
        // "720x2" is not a whole number.
        size_t x = s.find('x');
        long w = 0, h = 0;
        if (x == std::string::npos || !parseLong(s.substr(0, x).c_str(), w) || !parseLong(s.substr(x + 1).c_str(), h) ||
            w < 160 || h < 120 || w > 16384 || h > 16384)
          return fail("--size needs WIDTHxHEIGHT in pixels, such as 1280x720, not \"" + s + "\"");
        o.width = static_cast<int>(w);
        o.height = static_cast<int>(h);
        o.sizeGiven = true;
      }
    } else {
      return fail("unknown option \"" + arg + "\" (see --help)");
    }
  }
  return o;
}

}  // namespace lb
