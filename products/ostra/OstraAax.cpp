// What the AAX module exports know of the product: its description row and its instance factory.
#include "bindings/aax/AaxDescription.h"
#include "products/ostra/Ostra.h"

const AaxEffectInfo& AaxProductEffect() {
  // The long name is the first product's: hosts have always listed it so.
  static constexpr AaxEffectInfo kEffect{.names = "Braid-Uno\nOstra",
                                         .effectId = "com.Quill-Audio.aax.Ostra",
                                         .manufacturerNames = "Quill-Audio\nQuill-Audio\nQnlb",
                                         .packageVersion = 0x10200,
                                         .channelIO = "1-1 2-2",
                                         .manufacturerId = MakeFourCC("Qnlb"),
                                         .productId = MakeFourCC("Q7Os"),
                                         .latency = 4096};
  return kEffect;
}

IPlugAAX* CreatePlugInstance() { return CreateAaxInstance<Ostra>(); }
