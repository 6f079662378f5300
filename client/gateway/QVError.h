#pragma once

#include "NumberedError.h"

// An error as the error frames see it. Thrown by the code under an error frame and caught
// there; modQVErrorManagement::ManageError decides on a retry. The HTTP request raises the
// same type.
using QVError = errors::Error;
