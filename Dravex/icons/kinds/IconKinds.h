#pragma once
// Every icon kind of the program, registered in a registry the program (or
// a test) owns and hands to its nets.

class IconKindRegistry;

void RegisterIconKinds(IconKindRegistry& registry);
