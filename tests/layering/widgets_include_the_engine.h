#pragma once
// A widget that reaches past the spelling layer into the engine itself.
#include <nuspell/dictionary.hxx>
