/*
 * Reads scripted-input text into a list of events ordered by frame. Load takes the whole file into
 * memory and passes it to Parse, which cuts the text into lines, strips comments and lets
 * parseLine fill one event per line. The helpers share a single view of the line's remainder and
 * eat words off its front, so the order of the calls is the order of the words. Problems travel
 * back as text, where an empty string means success, and Parse adds the source and line number to
 * them.
 */
#include "platform/input/input_script.hpp"
#include "platform/core/float_chars.hpp"

#include "platform/input/input.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace lb {

namespace {

std::string_view trim(std::string_view s) {
  // Carriage returns count as blanks, so files with CRLF line ends parse like those with LF.
  size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string_view::npos) return {};
  size_t e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

// Splits off the first whitespace-separated word; `rest` keeps the remainder, trimmed.
std::string_view nextWord(std::string_view& rest) {
  rest = trim(rest);
  size_t end = rest.find_first_of(" \t");
  // Without a blank, end is npos and substr takes all that is left; an empty rest gives an empty
  // word.
  std::string_view word = rest.substr(0, end);
  rest = end == std::string_view::npos ? std::string_view{} : trim(rest.substr(end));
  return word;
}

// The whole word as one number, nothing before or after it.
template <class T>
bool parseNumber(std::string_view word, T& out) {
  auto [p, ec] = NumberFromChars(word.data(), word.data() + word.size(), out);
  // Parsing must stop exactly at the end of the word: "12px" stops after 12 and is refused.
  return !word.empty() && ec == std::errc() && p == word.data() + word.size();
}

// Words that read as infinity or NaN are refused too, so positions stay finite.
bool parseFloat(std::string_view word, float& out) { return parseNumber(word, out) && std::isfinite(out); }

// Reads "X Y" (or nothing when optional) from `rest`; returns an error text or empty.
std::string parsePoint(std::string_view& rest, InputScriptEvent& e, bool optional) {
  // An omitted optional position leaves hasPosition untouched. Once anything is there, both
  // numbers are needed: "touch up 0 15" fails because Y is empty.
  if (rest.empty()) return optional ? "" : "expects a position: X Y in pixels";
  std::string_view xs = nextWord(rest), ys = nextWord(rest);
  if (!parseFloat(xs, e.position.x) || !parseFloat(ys, e.position.y))
    return "expects a position X Y in pixels, got \"" + std::string(xs) + " " + std::string(ys) + "\"";
  e.hasPosition = true;
  return "";
}

// Parses one non-empty line (comment already removed) into `e`; returns an error text or empty.
std::string parseLine(std::string_view rest, InputScriptEvent& e) {
  using Kind = InputScriptEvent::Kind;
  std::string_view frame = nextWord(rest);
  if (!parseNumber(frame, e.frame)) return "expects a frame number first, got \"" + std::string(frame) + "\"";
  std::string_view device = nextWord(rest);
  std::string error;

  if (device == "key") {
    std::string_view action = nextWord(rest);
    if (action == "down") e.kind = Kind::KeyDown;
    else if (action == "up") e.kind = Kind::KeyUp;
    else return "expects \"key down NAME\" or \"key up NAME\"";
    // The name is the whole remainder rather than one word, so this branch returns early and skips
    // the check for leftovers at the end.
    if (rest.empty()) return "expects a key name (SDL names: Left, Right, Up, Down, Space, 1, Escape...)";
    // Names may contain spaces ("Left Shift").
    KeyCode code = Input::KeyFromName(rest);
    if (code == kNoKey)
      return "unknown key \"" + std::string(rest) + "\" (SDL names: Left, Right, Up, Down, Space, 1, Escape...)";
    e.code = code;
    return "";
  }
  if (device == "touch") {
    std::string_view action = nextWord(rest);
    if (action == "down") e.kind = Kind::TouchDown;
    else if (action == "move") e.kind = Kind::TouchMove;
    else if (action == "up") e.kind = Kind::TouchUp;
    else return "expects \"touch down|move|up ID ...\"";
    std::string_view id = nextWord(rest);
    // The code field holds the finger id here, a key code for key events and the button number for
    // pad events; kind tells which applies.
    if (!parseNumber(id, e.code) || e.code < 0) return "expects a finger id (0 or more), got \"" + std::string(id) + "\"";
    error = parsePoint(rest, e, e.kind == Kind::TouchUp);
  } else if (device == "mouse") {
    std::string_view action = nextWord(rest);
    if (action == "down") e.kind = Kind::MouseDown;
    else if (action == "move") e.kind = Kind::MouseMove;
    else if (action == "up") e.kind = Kind::MouseUp;
    else return "expects \"mouse down|move|up X Y\"";
    error = parsePoint(rest, e, e.kind == Kind::MouseUp);
  } else if (device == "ui") {
    if (nextWord(rest) != "press") return "expects \"ui press NAME\"";
    if (rest.empty()) return "expects the name of a UI object after \"ui press\"";
    e.kind = Kind::UiPress;
    // Copied into the event because rest only views the text given to Parse, which may be gone
    // once Load returns.
    e.name = std::string(rest);
    return "";
  } else if (device == "text") {
    if (rest.empty()) return "expects the text to type after \"text\"";
    e.kind = Kind::Text;
    e.name = std::string(rest);
    return "";
  } else if (device == "window") {
    std::string_view what = nextWord(rest);
    if (what == "blur") e.kind = Kind::WindowBlur;
    else if (what == "focus") e.kind = Kind::WindowFocus;
    else return "expects \"window blur\" or \"window focus\"";
  } else if (device == "pad") {
    std::string_view action = nextWord(rest);
    if (action == "down") e.kind = Kind::PadDown;
    else if (action == "up") e.kind = Kind::PadUp;
    else return "expects \"pad down NAME\" or \"pad up NAME\"";
    std::optional<GamepadButton> button = ButtonFromName(nextWord(rest));
    if (!button) return "expects a pad button (South East West North DPadUp DPadDown DPadLeft DPadRight Start Back)";
    e.code = static_cast<int>(*button);
  } else {
    return "unknown event \"" + std::string(device) + "\" (key, touch, mouse, ui, text, window, pad)";
  }
  // An earlier error is kept rather than replaced. For "pad down South 5" the button parses, "5"
  // remains and is reported here.
  if (error.empty() && !rest.empty()) error = "unexpected \"" + std::string(rest) + "\" at the end";
  return error;
}

}  // namespace

// Replaces the events in out but appends to errors. A bad line does not stop the parse, so one run
// reports them all; out then still holds the good lines, and callers must check the result before
// using it.
bool InputScript::Parse(std::string_view text, std::string_view source, InputScript& out,
                        std::vector<std::string>& errors) {
  out._events.clear();
  out._source = std::string(source);
  // The caller's list may already hold messages, so success means that no new ones were added, not
  // that the list is empty.
  size_t errorsBefore = errors.size();
  int lineNumber = 0;
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    ++lineNumber;
    // The comment goes before trimming, so a line with only a comment ends up empty and is
    // skipped, though it still counts in lineNumber.
    std::string_view content = trim(line.substr(0, line.find('#')));
    if (content.empty()) continue;
    InputScriptEvent e;
    e.line = lineNumber;
    std::string problem = parseLine(content, e);
    if (problem.empty()) out._events.push_back(std::move(e));
    else errors.push_back(out._source + ":" + std::to_string(lineNumber) + ": " + problem + " in \"" +
                          std::string(trim(line)) + "\"");
  }
  // Lines may come in any frame order. The sort has to be stable because events of one frame keep
  // their file order: frames 5, 2, 5 become 2, 5, 5 with the first 5 still ahead, so a down stays
  // before its up.
  std::stable_sort(out._events.begin(), out._events.end(),
                   [](const InputScriptEvent& a, const InputScriptEvent& b) { return a.frame < b.frame; });
  return errors.size() == errorsBefore;
}

bool InputScript::Load(const std::string& path, InputScript& out, std::vector<std::string>& errors) {
  std::error_code ec;
  // Tested separately because opening a folder as a stream can succeed on some platforms. With the
  // error code passed in, a missing path does not throw but falls through to the open check below.
  if (std::filesystem::is_directory(path, ec)) {
    out = InputScript();
    errors.push_back(path + ": is a folder, not a scripted input file");
    return false;
  }
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    // Emptied on failure so that no events of an earlier script remain in out.
    out = InputScript();
    errors.push_back(path + ": cannot open the scripted input file");
    return false;
  }
  std::ostringstream text;
  text << file.rdbuf();
  return Parse(text.str(), path, out, errors);
}

}  // namespace lb
