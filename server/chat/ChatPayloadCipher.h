#pragma once

#include "ChatSettings.h"

class Encryption;

// The chat's cipher over the server's payload cipher (without compression, as chat frames are).
chatwire::Cipher chatPayloadCipher(const Encryption& encryption);
