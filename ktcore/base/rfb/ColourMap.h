// Maps colour-map pixel values to colours and back; held by pointer, never owned by a buffer.
#ifndef RFB_COLOURMAP_H
#define RFB_COLOURMAP_H

#include <cstdint>

namespace rfb {

class ColourMap {
public:
  virtual ~ColourMap() {}
  virtual void getColour(uint32_t pixel, uint32_t* r, uint32_t* g, uint32_t* b) = 0;
  virtual void setColour(uint32_t pixel, uint32_t r, uint32_t g, uint32_t b) = 0;
  virtual uint32_t getPixel(uint32_t r, uint32_t g, uint32_t b) = 0;
};

}  // namespace rfb

#endif
