// The source of the targets that make the precompiled header sets
// (PrecompiledHeaders.cmake); it holds nothing of its own.
