#pragma once

// What start-up offers after its version check.
enum class UpdateOffer { None, Required, Recommended };

// Required when the program is below the required version; recommended when it is below the
// latest one, the user has not asked to be prompted for required upgrades only, and the latest
// version is not the one the user declined; otherwise none.
UpdateOffer StartUpOffer();

// The update offer of start-up: while the server can be reached and no connection box has been
// shown, shows the update window when StartUpOffer says so.
void OfferUpdateAtStartUp();
