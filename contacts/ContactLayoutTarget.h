#pragma once
// What a screen offers the contacts layout: the tab titles, the tab selection, the search
// field's changes and delegate, and the indexed table's data source and delegate. The contacts
// screen and the message recipient chooser both implement it.
#include <string>
#include <vector>

#include "platform/ui/TableView.h"
#include "platform/ui/TextInput.h"

namespace ql {

class ContactLayoutTarget : public ui::TableViewDataSource,
                            public ui::TableViewDelegate,
                            public ui::TextFieldDelegate {
 public:
  virtual std::vector<std::string> tabNames() const = 0;
  // A tab was chosen (also once while the strip is made, for the first tab).
  virtual void loadContactData(long index) = 0;
  // Every change of the search field's text.
  virtual void textFieldDidChange(ui::TextField& field) = 0;
};

}  // namespace ql
