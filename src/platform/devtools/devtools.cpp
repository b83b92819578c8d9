/*
 * Draws an in-game inspector with Dear ImGui: a scene tree with time controls, and an editor for
 * the selected object. The constructor attaches ImGui to the game's window and registers a pass
 * with the render service; while the inspector is open, that pass builds and draws one ImGui
 * frame. Events go through handleEvent, which toggles the inspector and reports whether it keeps
 * the event from the game. The two panels share the selection, and the time controls act on a
 * TimeControl member.
 */
#include "platform/devtools/devtools.hpp"

#include "platform/core/world.hpp"
#include "platform/devtools/imgui_widgets.hpp"
#include "platform/render/render_service.hpp"

#include <SDL2/SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <cstdio>
#include <limits>

namespace lb {

// Each failing path sets _error, undoes in reverse order what had already started, and leaves
// _ready false. setOpen and the destructor then do nothing.
DevTools::DevTools(World& world, RenderService& render) : _world(world), _render(render) {
  Window* window = render.window();
  if (!window) {
    _error = "the inspector needs a window (headless runs have none)";
    return;
  }
  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // no imgui.ini in whatever folder the game was started from
  io.LogFilename = nullptr;
  ImGui::StyleColorsDark();
  // The backend is given whichever GL context is current on the calling thread, so the window's
  // context must be current by now.
  if (!ImGui_ImplSDL2_InitForOpenGL(window->sdlWindow(), SDL_GL_GetCurrentContext())) {
    _error = "the inspector could not attach to the SDL window";
    ImGui::DestroyContext();
    return;
  }
  if (!ImGui_ImplOpenGL3_Init("#version 330 core")) {
    _error = "the inspector could not start on this OpenGL context";
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
    return;
  }
  _ready = true;
  _rows.reserve(256);
  // The pass captures this, so the object must stay at one address until the destructor removes
  // the pass.
  _pass = render.addAfterOverlayPass([this] {
    if (_open) drawFrame();
  });
}

DevTools::~DevTools() {
  if (!_ready) return;
  // The pass goes first, so that no draw can reach a destroyed context; the backends then shut
  // down while the context they use still exists.
  _render.removeAfterOverlayPass(_pass);
  ImGui_ImplOpenGL3_Shutdown();
  ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext();
}

void DevTools::setOpen(bool open) {
  if (!_ready || open == _open) return;
  _open = open;
  if (open) {
    // Keys pressed while hidden never reached it; start from a clean keyboard.
    ImGui::GetIO().ClearInputKeys();
    ImGui::GetIO().ClearInputCharacters();
    _pickPlayer = true;  // at the next draw: the scene may not be loaded yet
  } else {
    _time.setPaused(false);  // a hidden inspector must not leave the game frozen with no way to see why
    // Stops only text input that drawFrame started; input the game turned on itself stays on.
    if (_startedTextInput) SDL_StopTextInput();
    _startedTextInput = false;
  }
}

bool DevTools::handleEvent(const SDL_Event& e) {
  // Key repeats are ignored, otherwise holding the key would flip the inspector open and shut.
  if (e.type == SDL_KEYDOWN && e.key.keysym.scancode == kToggleScancode && !e.key.repeat) setOpen(!_open);
  if (!_open) return InspectorKeepsEvent(e, {});
  ImGui_ImplSDL2_ProcessEvent(&e);
  const ImGuiIO& io = ImGui::GetIO();
  // ImGui refreshes these wishes in NewFrame, so they reflect the last drawn frame.
  return InspectorKeepsEvent(e, {true, io.WantCaptureKeyboard || io.WantTextInput, io.WantCaptureMouse});
}

GameObject* DevTools::selection() const { return _selection.get(); }

void DevTools::select(GameObject* object) { _selection = object; }

void DevTools::drawFrame() {
  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  ImGui::NewFrame();
  if (_pickPlayer && !selection()) select(_world.FindWithTag("Player"));
  // Cleared even if no player was found: one try per opening, and an earlier selection is kept.
  _pickPlayer = false;
  // The tree comes before the object panel, so a click shows its object in the same frame.
  drawScenePanel();
  drawObjectPanel();
  ImGui::Render();
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
  // The game may have switched SDL's text input off; a focused inspector field needs it.
  bool wantsText = ImGui::GetIO().WantTextInput;
  if (wantsText && !SDL_IsTextInputActive()) {
    SDL_StartTextInput();
    _startedTextInput = true;
  } else if (!wantsText && _startedTextInput) {
    SDL_StopTextInput();
    _startedTextInput = false;
  }
}

void DevTools::drawTimePanel() {
  const ImGuiIO& io = ImGui::GetIO();
  const Time& t = _world.time();
  bool paused = _time.paused();
  if (ImGui::Checkbox("pause", &paused)) _time.setPaused(paused);
  ImGui::SameLine();
  // Uses the value the checkbox has just written, so the button follows a click at once.
  ImGui::BeginDisabled(!paused);
  if (ImGui::Button("step")) _time.requestStep();
  ImGui::EndDisabled();
  float speed = _time.speed();
  if (ImGui::SliderFloat("speed", &speed, TimeControl::kMinSpeed, TimeControl::kMaxSpeed, "%.2fx",
                         ImGuiSliderFlags_Logarithmic))
    _time.setSpeed(speed);
  ImGui::Text("frame %llu   %.2f ms  (%.0f fps)", static_cast<unsigned long long>(t.frameCount),
              io.DeltaTime * 1000.0f, io.Framerate);
  ImGui::Text("game time %.2f s   time scale %.2f", t.gameTime, t.timeScale);
}

void DevTools::drawScenePanel() {
  ImGui::SetNextWindowPos(ImVec2(8, 8), ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSize(ImVec2(300, 400), ImGuiCond_FirstUseEver);
  if (ImGui::Begin("Scene")) {
    drawTimePanel();
    ImGui::Separator();
    ImGui::Text("%s  (%zu objects)", _world.sceneName().c_str(), _world.objectCount());
    ImGui::BeginChild("tree");
    ListSceneTree(_world, _rows);
    const GameObject* selected = selection();
    const ImVec4 inactive = ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled);
    // Rows must come parent first, each followed by its subtree. With A(0) open, B(1) closed, C(2)
    // and D(0): A raises shownDepth to 1, B keeps it at 1, C is skipped, and D pops A's node
    // before drawing.
    int shownDepth = 0;  // rows deeper than this sit under a closed node
    int pushed = 0;
    for (const TreeRow& row : _rows) {
      if (row.depth > shownDepth) continue;
      for (; pushed > row.depth; --pushed) ImGui::TreePop();
      GameObject& o = *row.object;
      ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow | ImGuiTreeNodeFlags_SpanAvailWidth;
      if (!row.hasChildren) flags |= ImGuiTreeNodeFlags_Leaf | ImGuiTreeNodeFlags_NoTreePushOnOpen;
      if (&o == selected) flags |= ImGuiTreeNodeFlags_Selected;
      bool greyed = !o.activeInHierarchy();
      if (greyed) ImGui::PushStyleColor(ImGuiCol_Text, inactive);
      // The object's address is the ID, so objects with equal names open and close separately.
      bool open = ImGui::TreeNodeEx(&o, flags, "%s", o.name().empty() ? "(unnamed)" : o.name().c_str());
      if (greyed) ImGui::PopStyleColor();
      // A click on the arrow only opens or closes the node; the selection stays.
      if (ImGui::IsItemClicked() && !ImGui::IsItemToggledOpen()) select(&o);
      // Leaves are flagged not to push, so counting one here would cause an unmatched TreePop.
      if (row.hasChildren && open) {
        ++pushed;
        shownDepth = row.depth + 1;
      } else {
        shownDepth = row.depth;
      }
    }
    for (; pushed > 0; --pushed) ImGui::TreePop();
    ImGui::EndChild();
  }
  // ImGui requires End even when Begin returned false for a collapsed window.
  ImGui::End();
}

void DevTools::drawObjectPanel() {
  const ImGuiIO& io = ImGui::GetIO();
  // Between the usual HUD corners at 720p: top-right counters above, on-screen buttons below.
  ImGui::SetNextWindowPos(ImVec2(io.DisplaySize.x - 388, 160), ImGuiCond_FirstUseEver);
  // The x offset of 388 is this width plus an 8 pixel margin: on a 1280 wide display the panel
  // spans 892 to 1272.
  ImGui::SetNextWindowSize(ImVec2(380, 320), ImGuiCond_FirstUseEver);
  if (ImGui::Begin("Object")) {
    GameObject* o = selection();
    if (!o) {
      ImGui::TextDisabled("select an object in the scene tree");
    } else {
      ImGuiValueWidgets widgets;
      bool active = o->activeSelf();
      if (ImGui::Checkbox("##active", &active)) o->SetActive(active);
      ImGui::SameLine();
      char name[kMaxEditedText + 1];
      // A longer name is cut to kMaxEditedText bytes in the buffer, but the object's own name
      // changes only when the field is edited.
      std::snprintf(name, sizeof name, "%s", o->name().c_str());
      if (ImGui::InputText("name", name, sizeof name)) o->setName(name);
      ImGui::TextDisabled("tag %s   layer %d%s%s%s", o->tag().c_str(), o->layer(), o->dataId().empty() ? "" : "   id ",
                          o->dataId().c_str(), o->activeSelf() && !o->activeInHierarchy() ? "   (parent inactive)" : "");
      if (ImGui::CollapsingHeader("Transform", ImGuiTreeNodeFlags_DefaultOpen)) EditTransform(widgets, o->transform());
      // By index: an enabled hook run by an edit may add components to this very object.
      for (size_t i = 0; i < o->components().size(); ++i) {
        Component& c = *o->components()[i];
        // Keeps widget IDs apart when an object has two components of the same type.
        ImGui::PushID(static_cast<int>(i));
        if (!c.enabled()) ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
        bool shown = ImGui::CollapsingHeader(c.componentType().name.c_str(), ImGuiTreeNodeFlags_DefaultOpen);
        if (!c.enabled()) ImGui::PopStyleColor();
        if (shown) EditComponent(widgets, c);
        ImGui::PopID();
      }
    }
  }
  ImGui::End();
}

}  // namespace lb
