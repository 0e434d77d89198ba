/*
 * Copies no data; it only records the new source in the resolver.
 */
#include "Graphic/ImageSource.h"

ImageSource::ImageSource(const ImageSource& source, UT_ReferenceResolver& resolver) {
    RecordCopyOf(source, resolver);
}
