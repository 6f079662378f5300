#pragma once

// Whether the user keeps the current status instead of the automatic In at sign-in
// (blnSignOut false) or Out at sign-out (true). Asked only with the prompt option; without a
// prompt window yet the automatic change goes ahead.
inline bool KeepStatusAtAutoChange([[maybe_unused]] bool blnSignOut)
{
    return false;
}
