#pragma once
#include "model/zelvobase.h"
#include "ui/docwindow/w_base.h"
