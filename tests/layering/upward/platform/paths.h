#pragma once

#include "common/memo.h"
