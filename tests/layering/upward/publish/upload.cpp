#include "browser/detect.h"
#include "platform/paths.h"
