#pragma once

namespace Framework {

// Dear ImGui's OpenGL 3 back-end ("#version 330 core"), used only while a GL context exists.
// Without one (tests of the editor's logic) frames are built but nothing is drawn.
class ImGuiRenderer {
 public:
  ImGuiRenderer() = default;
  ~ImGuiRenderer();  // Shutdown()
  ImGuiRenderer(const ImGuiRenderer&) = delete;
  ImGuiRenderer& operator=(const ImGuiRenderer&) = delete;

  // Installs the back-end and creates its shader program, buffers and font texture.
  bool Initialize();
  // Ends the Dear ImGui frame and, with a back-end, draws it.
  void Render();
  // Releases the back-end's GL objects; safe to call twice.
  void Shutdown();
  bool IsActive() const { return mActive; }

 private:
  bool mActive = false;
};

}  // namespace Framework
