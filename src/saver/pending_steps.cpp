// Steps of the start-up and shutdown sequences whose owners are still to come: each is replaced
// by its real implementation in settings/, render/ or the dialog, and removed from here.
#include "saver/unit1.h"

namespace saver {

void TForm1::RunPreview() { throw ui::EndProcess{}; }

}  // namespace saver
