// Puts the link layer to work in an App: the transport switch gets its transports, the switch
// closes the cable through the wrapper, and the App's serial-port control is `comm`.
#pragma once

namespace zelk {

class App;

// Sets app.hooks.make_transport (a new transport of the kind asked, over the App's link
// objects), app.hooks.usb_close and app.serial_port. Call once the App exists.
void install_link(App& app);

} // namespace zelk
