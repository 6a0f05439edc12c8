// A shared object in a bundle's place that is not a plug-in module: hosts must refuse it.
extern "C" int QuillNotAModule() { return 1; }
