#pragma once
// The device's user-interface idiom, read from the device profile's model each time it is asked:
// a model starting "iPad" is a tablet, an empty model reports no idiom, anything else a phone.
namespace ql::ui {

enum class UserInterfaceIdiom { Unspecified, Phone, Pad };

UserInterfaceIdiom currentIdiom();

}  // namespace ql::ui
