#pragma once

// The controls a form description can name, one class a file.
#include "ui/win32/button.h"
#include "ui/win32/hot_key.h"
#include "ui/win32/image.h"
#include "ui/win32/panel.h"
#include "ui/win32/scroll_box.h"
