// What the AAX module's description knows of the product: its row and its instance factory.
#include "bindings/aax/AaxDescription.h"
#include "products/braid/Braid.h"

// Returns a function-local constexpr object, so it exists before the first call and never changes.
const AaxEffectInfo& AaxProductEffect() {
  // The names fields are lists separated by newlines, and "1-1 2-2" lists the mono and stereo
  // in/out pairs.
  static constexpr AaxEffectInfo kEffect{.names = "Braid\nQ7Br",
                                         .effectId = "com.Quill-Audio.aax.Braid",
                                         .manufacturerNames = "Quill-Audio\nQuill-Audio\nQnlb",
                                         .packageVersion = 0x10200,
                                         .channelIO = "1-1 2-2",
                                         .manufacturerId = MakeFourCC("Qnlb"),
                                         .productId = MakeFourCC("Q7Br"),
                                         .latency = 4096};
  return kEffect;
}

// Called once for each instance the host makes.
IPlugAAX* CreatePlugInstance() { return CreateAaxInstance<Braid>(); }
