// ostra-fuzz-seeds CORPUS: writes the seeds of the Ostra targets (state, AAX chunk, VST3 state,
// program file), all saved by Ostra itself: every module kind with its values at default,
// minimum and maximum, each kind in one of the oversampling modes and rates (taken in turn), and
// the fixed values at their ends. Run from the source tree after a change to what states hold:
//   build/release/tests/fuzz/ostra-fuzz-seeds tests/fuzz/corpus
#include <string>

#include "framework/graphics/IGraphicsWin.h"
#include "modules/core/ModuleIdentity.h"
#include "products/ostra/Ostra.h"
#include "products/ostra/Quill_OstraSelector.h"
#include "tests/fuzz/seeds/SeedWriter.h"

namespace {

using seeds::Setting;

class Maker {
public:
  explicit Maker(seeds::Folder& folder) : folder_(folder) {
    seeds::UseScratchSettings();
    plug_ = new Ostra;  // as the fuzz targets make theirs
    plug_->Reset();
  }
  Ostra& Plug() { return *plug_; }

  // The module of that name with its own values at the setting, the fixed values at defaults.
  bool Use(const std::string& name, Setting s) {
    {
      ScopedLock paint(plug_->Editor()->Lock());
      if (plug_->Selector()->SetModuleByName(name) < 0) return false;
    }
    plug_->EditorTick();
    seeds::SetRange(*plug_, 0, Ostra::kLayout, Setting::Default);
    seeds::SetRange(*plug_, Ostra::kLayout + 1, Ostra::kStateParams, Setting::Default);
    const int count = plug_->Module()->identity.paramCount;
    seeds::SetRange(*plug_, Ostra::kModuleStart, Ostra::kModuleStart + count, s);
    return true;
  }
  // The state, through the bindings for every fourth.
  void Save(const std::string& name) {
    const int n = saved_++;
    seeds::WriteForms(*plug_, folder_, "ostra", name,
                      n % 8 == 0   ? seeds::Forms::BindingsAndController
                      : n % 4 == 0 ? seeds::Forms::Bindings
                                   : seeds::Forms::State);
  }

private:
  seeds::Folder& folder_;
  Ostra* plug_ = nullptr;
  int saved_ = 0;
};

} // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: ostra-fuzz-seeds CORPUS\n");
    return 2;
  }
  seeds::Folder folder(argv[1]);
  Maker m(folder);
  std::vector<std::string> names;
  for (const ModuleIdentity& id : kModuleIdentities)
    if (Quill_OstraSelector::ClassOf(id.name)) names.push_back(id.name);

  for (const std::string& name : names)
    for (Setting s : {Setting::Default, Setting::Min, Setting::Max})
      if (m.Use(name, s)) m.Save(seeds::Slug(name) + "-" + seeds::SettingName(s));

  const PlugParam& mode = *m.Plug().ParameterAt(Ostra::kOversampleMode);
  const PlugParam& rate = *m.Plug().ParameterAt(Ostra::kOversampleRate);
  const int modes = static_cast<int>(mode.Max() - mode.Min()) + 1;
  const int rates = static_cast<int>(rate.Max() - rate.Min()) + 1;
  for (size_t i = 0; i < names.size(); ++i) {
    if (!m.Use(names[i], Setting::Default)) continue;
    const int at = static_cast<int>(i);
    seeds::Set(m.Plug(), Ostra::kOversampleMode, mode.Min() + at % modes);
    seeds::Set(m.Plug(), Ostra::kOversampleRate, rate.Min() + at % rates);
    m.Save("oversampled-" + seeds::Slug(names[i]));
  }

  for (Setting s : {Setting::Min, Setting::Max}) {  // the fixed values (not the layout) at their ends
    if (!m.Use("Lumina", Setting::Default)) continue;
    seeds::SetRange(m.Plug(), 0, Ostra::kLayout, s);
    seeds::SetRange(m.Plug(), Ostra::kLayout + 1, Ostra::kStateParams, s);
    m.Save(std::string("fixed-values-") + seeds::SettingName(s));
  }
  std::printf("ostra-fuzz-seeds: %d files\n", folder.Written());
  return 0;
}
