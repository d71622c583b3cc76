#pragma once
#include "layout/layout.h"
#include "../docwindow/w_base.h"
