#pragma once
#include "model/zelvobase.h"
#include "docwindow/w_base.h"
