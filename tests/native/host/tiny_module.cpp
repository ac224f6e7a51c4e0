// Gives loadPluginFile a loadable module: one exported C function returning a fixed value.
extern "C" int tiny_module_marker() { return 42; }
