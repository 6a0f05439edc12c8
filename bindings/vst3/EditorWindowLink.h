#pragma once

// What the VST3 view needs of the editor window: its size and opening and closing it inside
// the host's window. The editor graphics object implements it once it has a window back end;
// until one is attached to the plug-in, the plug-in has no editor.
class EditorWindowLink {
public:
  virtual ~EditorWindowLink() = default;
  virtual int EditorWidth() const = 0;
  virtual int EditorHeight() const = 0;
  // Opens the editor as a child of the host's parent window; false when it cannot.
  virtual bool CreateEditorWindow(void* parent) = 0;
  virtual void DestroyEditorWindow() = 0;
};
