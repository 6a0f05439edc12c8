#pragma once
#include <memory>
#include <string>
#include <vector>

#include "framework/graphics/HostViewContainer.h"
#include "framework/plug/IPlugBase.h"
#include "sdk/aax/EffectParameters.h"

class EditorWindowLink;

// The effect-parameters part of an AAX plug-in: fills field 7 of a render context with its own
// address and adds the render call.
class AAX_CIPlugParameters : public AAX_CEffectParameters {
public:
  static constexpr AAX_CFieldIndex kEffectField = 7;
  // Field 7 (at least a pointer's size) gets this object's address; other fields are zeroed.
  AAX_Result ResetFieldData(AAX_CFieldIndex field, void* data, uint32_t size) const override;
  virtual void RenderBlock(void* const* context) { (void)context; }
};

// Presents an IPlugBase plug-in to an AAX host. Products derive from it. Host parameter ids are
// the decimal text of the parameter index + 1; the master bypass has the SDK's id. The plug-in's
// state chunk is the one AAX chunk, under the plug-in's unique id.
class IPlugAAX : public IPlugBase, public AAX_CIPlugParameters {
public:
  // Render context fields.
  static constexpr AAX_CFieldIndex kInputsField = 0, kOutputsField = 1, kLengthField = 2, kTransportField = 6;
  static constexpr int kMaxBlock = 1024;

  // The plug-in base's record (its format is replaced by AAX). Marks every channel connected,
  // makes the latency delay line when there are inputs, 1024-sample scratch buffers, host
  // "ProTools".
  explicit IPlugAAX(const PlugConfig& config);
  ~IPlugAAX() override;

  // The editor window seam (not owned); without one the plug-in opens no view.
  void SetEditorWindow(EditorWindowLink* window) { editorWindow_ = window; }
  EditorWindowLink* GetEditorWindow() const { return editorWindow_; }
  // The host's view container while the view is open (null closes it).
  void AttachViewContainer(AAX_IViewContainer* container);
  // The host id of the parameter index ("" outside the list).
  const char* ParamId(int index) const;

  // AAX_CEffectParameters.
  // Creates the master bypass and one host parameter per plug-in parameter, reads the rate, resets.
  AAX_Result EffectInit() override;
  // Stores the value, then (for a plug-in parameter) under the editor's and the plug lock sets it,
  // runs its change handler and moves its editor controls; marks the packet and counts a change.
  // -20001 and nothing changed for an unknown id.
  AAX_Result UpdateParameterNormalizedValue(AAX_CParamID id, double value, AAX_EUpdateSource source) override;
  AAX_Result GetChunkIDFromIndex(int32_t index, AAX_CTypeID* chunkId) const override;
  // Size of a fresh state; -20007 for a foreign id or a state that cannot be saved.
  AAX_Result GetChunkSize(AAX_CTypeID chunkId, uint32_t* size) override;
  // A fresh state into the record, at most its size bytes; -20007 for a foreign id or a failed
  // save, an invalid argument for a negative size or a state grown beyond it.
  AAX_Result GetChunk(AAX_CTypeID chunkId, AAX_SPlugInChunk* chunk) override;
  // Restores the state, sets every host parameter's value as the state left it (no edit goes
  // back to the host), moves the editor, counts one change. A chunk the reader refuses answers AAX_ERROR_PLUGIN_CHUNK_REJECTED and changes nothing.
  AAX_Result SetChunk(AAX_CTypeID chunkId, const AAX_SPlugInChunk* chunk) override;
  // A foreign chunk counts as equal; otherwise the data (no further than its size, a partial last
  // float64 zero-padded) against the state.
  AAX_Result CompareActiveChunk(const AAX_SPlugInChunk* chunk, bool* isEqual) override;
  // One block under the plug lock: channels from the stem formats, the transport copied, then
  // rendered or (master bypass on) passed through with the latency. A missing or negative length
  // renders nothing; longer blocks run in 1024-sample slices.
  void RenderBlock(void* const* context) override;

  // IPlugBase operations the binding provides.
  void BeginParamEdit(int paramIndex) override;
  void ReportParamValue(int paramIndex, double normalized) override;
  void EndParamEdit(int paramIndex) override;
  void ReportPresetChange() override {}
  void ShowHostParamMenu(int, int, int) override {}
  bool RendersOffline() override { return false; }
  int HostSamplePosition() override;
  double HostTempo() override;
  void HostTimeSignature(int* numerator, int* denominator) override;
  void HostTransport(TransportInfo* info) override;
  // With an editor: asks the open view's container for the size (vertical = height), then
  // OnEditorResized.
  void ResizeEditor(int width, int height) override;
  // The base behaviour; a changed latency reaches the host's controller through the deferred work.
  void ChangeLatency(int samples) override;
  // The deferred work the binding does itself: the latency to the host's controller.
  void RunDeferredWork(DeferredKind kind) override;
  void MarkStateChanged() override { ++mNumPlugInChanges; }
  bool SendMidiMessage(const MidiMessage&) override { return false; }

private:
  // The transport as it was at the start of the current block.
  struct TransportCopy {
    double tempo = 0.0;
    int32_t numerator = 0, denominator = 0;
    bool playing = false;
    int64_t ticks = 0, sample = 0, loopStart = 0, loopEnd = 0;
    bool looping = false;
  };
  // Hands the editor's parameter presses to the host's container.
  struct ContainerLink : IHostViewContainer {
    uint32_t GetModifiers() override;
    int HandleParameterMouseDown(const char* paramId, uint32_t modifiers) override;
    AAX_IViewContainer* container = nullptr;
  };

  AAX_IParameter* MakeHostParameter(int index);
  void CopyTransport(AAX_ITransport* transport);
  // The state into the buffer; false when it cannot be saved.
  bool SaveChunkData(ByteBuffer& chunk);

  std::vector<std::string> ids_;
  AAX_IParameter* bypass_ = nullptr;
  TransportCopy transport_;
  EditorWindowLink* editorWindow_ = nullptr;
  ContainerLink viewContainer_;
};
