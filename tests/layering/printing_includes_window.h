#pragma once
// A printout that reaches up into the window wing.
#include "document/document.h"
#include "ui/printing/printpreview.h"
