// Compiles the precompiled header of cmake/Precompiled.cmake; nothing links this object.
