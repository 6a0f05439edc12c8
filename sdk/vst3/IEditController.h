/*
 * Declares the controller-side interfaces a plugin and its host call across, each as a pure
 * virtual class with a fixed 16-byte interface id in iid, plus the plain records they pass by
 * reference. Each shared record is followed by QUILL_VST3_SIZE and QUILL_VST3_OFFSET checks, so a
 * field that moves breaks the build instead of the binary exchange with the host. The edit
 * controller describes parameters through ParameterInfo and reports user edits back through
 * IComponentHandler. Units and program lists describe how parameters are grouped. IConnectionPoint
 * and IMessage link two objects for notifications.
 */
#pragma once
#include "sdk/vst3/FUnknown.h"

// The controller side: edit controller, host callbacks, units, messages and the host context.
namespace vst3 {

class IPlugView;

// Parameter description filled by getParameterInfo; the enum gives bit values for flags, which may
// be ORed together, such as kCanAutomate | kIsList = 9.
struct ParameterInfo {
  enum : int32 {
    kNoFlags = 0,
    kCanAutomate = 1,
    kIsReadOnly = 2,
    kIsWrapAround = 4,
    kIsList = 8,
    kIsHidden = 16,
    kIsProgramChange = 0x8000,
    kIsBypass = 0x10000,
  };
  ParamID id;
  String128 title;
  String128 shortTitle;
  String128 units;
  int32 stepCount;
  ParamValue defaultNormalizedValue;
  int32 unitId;
  int32 flags;
};
// Each String128 spans 256 bytes (title at 4, shortTitle at 260), so one text unit is 2 bytes; the
// double at 776 lands on an 8-byte boundary, giving 792 bytes in all.
QUILL_VST3_SIZE(ParameterInfo, 792);
QUILL_VST3_OFFSET(ParameterInfo, id, 0);
QUILL_VST3_OFFSET(ParameterInfo, title, 4);
QUILL_VST3_OFFSET(ParameterInfo, shortTitle, 260);
QUILL_VST3_OFFSET(ParameterInfo, units, 516);
QUILL_VST3_OFFSET(ParameterInfo, stepCount, 772);
QUILL_VST3_OFFSET(ParameterInfo, defaultNormalizedValue, 776);
QUILL_VST3_OFFSET(ParameterInfo, unitId, 784);
QUILL_VST3_OFFSET(ParameterInfo, flags, 788);

// Bits for restartComponent, ORed when several things changed at once, e.g. kParamValuesChanged |
// kLatencyChanged = 12.
enum RestartFlags : int32 {
  kReloadComponent = 1,
  kIoChanged = 2,
  kParamValuesChanged = 4,
  kLatencyChanged = 8,
  kParamTitlesChanged = 16,
};

// Host callback that the controller reports user edits to; an edit gesture runs beginEdit, then
// performEdit with normalized values as often as needed, then endEdit on the same id.
class IComponentHandler : public FUnknown {
public:
  virtual tresult beginEdit(ParamID id) = 0;
  virtual tresult performEdit(ParamID id, ParamValue valueNormalized) = 0;
  virtual tresult endEdit(ParamID id) = 0;
  virtual tresult restartComponent(int32 flags) = 0;
  static constexpr Uid iid{0x93A0BEA3, 0x0BD045DB, 0x8E890B0C, 0xC1E46AC6};
};

class IComponentHandler2 : public FUnknown {
public:
  virtual tresult setDirty(TBool state) = 0;
  virtual tresult requestOpenEditor(FIDString name) = 0;
  virtual tresult startGroupEdit() = 0;
  virtual tresult finishGroupEdit() = 0;
  static constexpr Uid iid{0xF040B4B3, 0xA36045EC, 0xABCDC045, 0xB4D5A2CC};
};

struct ContextMenuItem {
  String128 name;
  int32 tag;
  int32 flags;
};
// 256 bytes of name followed by two int32 fields make 264.
QUILL_VST3_SIZE(ContextMenuItem, 264);
QUILL_VST3_OFFSET(ContextMenuItem, name, 0);
QUILL_VST3_OFFSET(ContextMenuItem, tag, 256);
QUILL_VST3_OFFSET(ContextMenuItem, flags, 260);

class IContextMenuTarget;

class IContextMenu : public FUnknown {
public:
  using Item = ContextMenuItem;
  virtual int32 getItemCount() = 0;
  virtual tresult getItem(int32 index, Item& item, IContextMenuTarget** target) = 0;
  virtual tresult addItem(const Item& item, IContextMenuTarget* target) = 0;
  virtual tresult removeItem(const Item& item, IContextMenuTarget* target) = 0;
  virtual tresult popup(int32 x, int32 y) = 0;
  static constexpr Uid iid{0x2E93C863, 0x0C9C4588, 0x97DBECF5, 0xAD17817D};
};

class IComponentHandler3 : public FUnknown {
public:
  virtual IContextMenu* createContextMenu(IPlugView* view, const ParamID* paramId) = 0;
  static constexpr Uid iid{0x69F11617, 0xD26B400D, 0xA4B6B964, 0x7B6EBBAB};
};

// Extends IPluginBase, so a controller also answers initialize and terminate; parameter values
// crossing this interface are normalized to 0..1, except in the two plain conversions.
class IEditController : public IPluginBase {
public:
  virtual tresult setComponentState(IBStream* state) = 0;
  virtual tresult setState(IBStream* state) = 0;
  virtual tresult getState(IBStream* state) = 0;
  virtual int32 getParameterCount() = 0;
  virtual tresult getParameterInfo(int32 paramIndex, ParameterInfo& info) = 0;
  virtual tresult getParamStringByValue(ParamID id, ParamValue valueNormalized, String128 string) = 0;
  virtual tresult getParamValueByString(ParamID id, TChar* string, ParamValue& valueNormalized) = 0;
  virtual ParamValue normalizedParamToPlain(ParamID id, ParamValue valueNormalized) = 0;
  virtual ParamValue plainParamToNormalized(ParamID id, ParamValue plainValue) = 0;
  virtual ParamValue getParamNormalized(ParamID id) = 0;
  virtual tresult setParamNormalized(ParamID id, ParamValue value) = 0;
  virtual tresult setComponentHandler(IComponentHandler* handler) = 0;
  virtual IPlugView* createView(FIDString name) = 0;
  static constexpr Uid iid{0xDCD7BBE3, 0x7742448D, 0xA874AACC, 0x979C759E};
};

class IEditController2 : public FUnknown {
public:
  virtual tresult setKnobMode(int32 mode) = 0;
  virtual tresult openHelp(TBool onlyCheck) = 0;
  virtual tresult openAboutBox(TBool onlyCheck) = 0;
  static constexpr Uid iid{0x7F4EFE59, 0xF3204967, 0xAC27A3AE, 0xAFB63038};
};

// Unit 0 is the root that other units hang from; -1 marks a root's missing parent or a unit with
// no program list.
inline constexpr int32 kRootUnitId = 0;
inline constexpr int32 kNoParentUnitId = -1;
inline constexpr int32 kNoProgramListId = -1;

struct UnitInfo {
  int32 id;
  int32 parentUnitId;
  String128 name;
  int32 programListId;
};
// id and parent sit at 0 and 4 and a 256-byte name runs from 8, so programListId sits at 264 and
// the record ends at 268.
QUILL_VST3_SIZE(UnitInfo, 268);
QUILL_VST3_OFFSET(UnitInfo, id, 0);
QUILL_VST3_OFFSET(UnitInfo, parentUnitId, 4);
QUILL_VST3_OFFSET(UnitInfo, name, 8);
QUILL_VST3_OFFSET(UnitInfo, programListId, 264);

struct ProgramListInfo {
  int32 id;
  String128 name;
  int32 programCount;
};
// Same pattern one int32 shorter: the name runs from 4 to 260, the count sits at 260, 264 bytes in
// all.
QUILL_VST3_SIZE(ProgramListInfo, 264);
QUILL_VST3_OFFSET(ProgramListInfo, id, 0);
QUILL_VST3_OFFSET(ProgramListInfo, name, 4);
QUILL_VST3_OFFSET(ProgramListInfo, programCount, 260);

class IUnitInfo : public FUnknown {
public:
  virtual int32 getUnitCount() = 0;
  virtual tresult getUnitInfo(int32 unitIndex, UnitInfo& info) = 0;
  virtual int32 getProgramListCount() = 0;
  virtual tresult getProgramListInfo(int32 listIndex, ProgramListInfo& info) = 0;
  virtual tresult getProgramName(int32 listId, int32 programIndex, String128 name) = 0;
  virtual tresult getProgramInfo(int32 listId, int32 programIndex, const char* attributeId, String128 value) = 0;
  virtual tresult hasProgramPitchNames(int32 listId, int32 programIndex) = 0;
  virtual tresult getProgramPitchName(int32 listId, int32 programIndex, int16 midiPitch, String128 name) = 0;
  virtual int32 getSelectedUnit() = 0;
  virtual tresult selectUnit(int32 unitId) = 0;
  virtual tresult getUnitByBus(int32 type, int32 dir, int32 busIndex, int32 channel, int32& unitId) = 0;
  virtual tresult setUnitProgramData(int32 listOrUnitId, int32 programIndex, IBStream* data) = 0;
  static constexpr Uid iid{0x3D4BD6B5, 0x913A4FD2, 0xA886E768, 0xA5EB92C1};
};

// Attribute lists are not read by this binding.
class IAttributeList;

class IMessage : public FUnknown {
public:
  virtual FIDString getMessageID() = 0;
  virtual void setMessageID(FIDString id) = 0;
  virtual IAttributeList* getAttributes() = 0;
  static constexpr Uid iid{0x936F033B, 0xC6C047DB, 0xBB0882F8, 0x13C1E613};
};

// Two-way link for IMessage notifications; connect hands over the other end and disconnect ends
// the link.
class IConnectionPoint : public FUnknown {
public:
  virtual tresult connect(IConnectionPoint* other) = 0;
  virtual tresult disconnect(IConnectionPoint* other) = 0;
  virtual tresult notify(IMessage* message) = 0;
  static constexpr Uid iid{0x70A4156F, 0x6E6E4026, 0x989148BF, 0xAA60D8D1};
};

// Host-side object; getName fills a 128-unit text, and createInstance makes a host class by its
// class and interface ids.
class IHostApplication : public FUnknown {
public:
  virtual tresult getName(String128 name) = 0;
  virtual tresult createInstance(TUID cid, TUID iid, void** obj) = 0;
  static constexpr Uid iid{0x58E595CC, 0xDB2D4969, 0x8B6AAF8C, 0x36A664E5};
};

} // namespace vst3
