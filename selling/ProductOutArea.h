// The farm's processing output area. For now it only keeps the product price the farm
// configuration gives it; its grid and buyers come with the selling chain.
#pragma once

#include "engine/Component.h"

namespace farmstead {

class ProductOutArea : public engine::Component {
public:
    float productPrice = 0.0f;

    void SetProductPrice(float price) { productPrice = price; }
};

} // namespace farmstead
