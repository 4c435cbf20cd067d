/*
 * Tells triggers from solid contacts; a null shape counts as solid.
 */
#include "physics/Contact.h"

#include "physics/Shape.h"

namespace Framework {

bool Contact::IsGhost() const { return (shapeA && shapeA->Ghost) || (shapeB && shapeB->Ghost); }

}  // namespace Framework
