// A library with nothing in it but one export, copied under several names into the folders whose
// addition to the library search path the Windows tests check.
extern "C" __declspec(dllexport) int tarnwick_folder_probe() { return 1; }
