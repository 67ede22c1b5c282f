#pragma once
// An opener that takes back the order form's record after a picker wrote into it (the client order
// form implements it; the tariff list in its picker use calls it before returning).
#include <memory>

#include "subscription/Student.h"

namespace ql {

class StudentReceiver {
 public:
  virtual ~StudentReceiver() = default;
  virtual void setStudent(std::shared_ptr<Student> student) = 0;
};

}  // namespace ql
