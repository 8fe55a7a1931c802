# The names, demangled, that the library may export: its public classes with
# their type information and virtual tables, its C functions and the JNI
# native method. __odr_asan.<name>: the address sanitizer's marker beside each
# exported global.
set(allowed "^(cJB|typeinfo (name )?for cJB|vtable for cJB|VTT for cJB|virtual thunk to cJB|ZOR_EBUTIL_|Java_com_zor_javazor_|__odr_asan\\._ZN[0-9]+cJB)")
