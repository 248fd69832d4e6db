// The customer line of an output area that sells to walking customers: evenly spaced slots
// from the head along the line's direction, one new customer every 5 seconds until the line
// is full, then one per customer that leaves.
#pragma once

#include "core/GameTypes.h"
#include "engine/Component.h"
#include "engine/FieldVisitor.h"
#include "engine/Handle.h"
#include "engine/SceneObject.h"

#include <vector>

namespace farmstead {

class CustomerControl;
class ProductOutArea;

class CustomerManager : public engine::Component {
public:
    // Configuration.
    ProductionType productionType = ProductionType::Fish;
    Direction CustomerDirection = Direction::None;
    engine::Template CustomerObj;
    engine::Ref<engine::Transform> waitPos;
    float CustomerMovingSpeed = 3.0f;
    float queueMargin = 1.35f;
    float movingDistance = 15.0f;
    int MaxQueueNum = 5;
    engine::Ref<ProductOutArea> productOut;
    int products_minCap = 3;
    int products_maxCap = 10;
    float interval = 0.3f;
    float productCheckInterval = 1.0f;

    // Runtime.
    int currentQueueNum = 0;
    std::vector<engine::Ref<CustomerControl>> CustomerList;
    engine::vec3 direction{0, 0, 0};
    engine::Ref<CustomerControl> currentCustomer;

    void fields(engine::FieldVisitor& v) override;
    std::string checkContent() const override;
    static constexpr int kMostQueued = 20;
    static constexpr int kMostOrdered = 1000;
    void onFirstFrame() override;
    void onFrame() override;

    engine::vec3 GetQueuePos() const;
    engine::vec3 GetStartPos() const;
    void SetStartingCustomers();
    void SetCustomer();
    void CustomerOrderComplete(int filledAmount);
    // A customer that gave up (nothing to buy from, or no pile to pay into) frees its slot
    // unpaid; the line moves up as after an order.
    void CustomerLeft(CustomerControl& customer);
    void ResetCustomers();
    void ReOrderCustomer();

private:
    engine::vec3 slot(int k) const;
    bool canSell() const;
    void release(CustomerControl* customer);
    void closeHoles();
};

} // namespace farmstead
