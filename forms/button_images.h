// The images of the toolbar's four command buttons, 16 x 16 with
// transparency: image 0 insert a file, 1 insert one file after another,
// 2 insert with a choice of code, 3 close.
#pragma once

#include "ui/imagelist.h"

enum class ButtonLook { Normal, Hot };

void AddButtonImages(ImageList& list, ButtonLook look);
