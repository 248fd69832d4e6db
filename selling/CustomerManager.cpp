// The customer line. Slots are counted from the head by list index: the line shrinks where
// a customer leaves it and grows at the back, and every customer is aimed at the slot of its
// index before anyone new joins, so no two customers ever walk to the same slot.
#include "selling/CustomerManager.h"

#include "core/RunStatistics.h"
#include "engine/World.h"
#include "selling/CustomerControl.h"
#include "selling/MoneyZone.h"
#include "selling/ProductOutArea.h"
#include "selling/TruckManager.h"

#include <algorithm>

namespace farmstead {

using engine::vec3;

void CustomerManager::fields(engine::FieldVisitor& v) {
    productionTypeField(v, "productionType", productionType);
    v.field("CustomerDirection", CustomerDirection, {"None", "Forward", "Backward", "Left", "Right"});
    v.field("CustomerObj", CustomerObj);
    v.field("waitPos", waitPos);
    v.field("CustomerMovingSpeed", CustomerMovingSpeed);
    v.field("queueMargin", queueMargin);
    v.field("movingDistance", movingDistance);
    v.field("MaxQueueNum", MaxQueueNum);
    v.field("productOut", productOut);
    v.field("products_minCap", products_minCap);
    v.field("products_maxCap", products_maxCap);
    v.field("interval", interval);
    v.field("productCheckInterval", productCheckInterval);
}

std::string CustomerManager::checkContent() const {
    if (!productOut) return "field 'productOut': a customer line needs the output area it buys from";
    if (!CustomerObj) return "field 'CustomerObj': a customer line needs its customer template";
    const CustomerControl* customer = CustomerObj.root->getComponent<CustomerControl>();
    if (!customer) return "field 'CustomerObj': template \"" + CustomerObj.name + "\" has no CustomerControl";
    if (!customer->collected)
        return "field 'CustomerObj': template \"" + CustomerObj.name +
               "\" has no field 'collected', the stack its products go on";
    if (MaxQueueNum < 0 || MaxQueueNum > kMostQueued)
        return "field 'MaxQueueNum': " + std::to_string(MaxQueueNum) + " customers in the line; from 0 to " +
               std::to_string(kMostQueued);
    // Each product of an order is a live object on the customer's stack.
    if (products_minCap < 0 || products_minCap > kMostOrdered || products_maxCap < 0 ||
        products_maxCap > kMostOrdered)
        return "field 'products_maxCap': orders from 0 to " + std::to_string(kMostOrdered) +
               " products, not " + std::to_string(products_minCap) + " to " + std::to_string(products_maxCap);
    if (!waitPos) return "field 'waitPos': a customer line needs the point of its head slot";
    return {};
}

void CustomerManager::onFirstFrame() {
    direction = directionVector(CustomerDirection);
    if (productionType == ProductionType::Wheat || productionType == ProductionType::Crab)
        world().log().warning(object().path() +
                              ": wheat and crabs sell by truck; this line's customers will only wait");
    if (products_minCap >= products_maxCap)
        world().log().warning(object().path() + ": products_minCap " + std::to_string(products_minCap) +
                              " is not below products_maxCap " + std::to_string(products_maxCap) +
                              "; every order will be " + std::to_string(std::max(1, products_minCap)));
    else if (products_minCap < 1)
        world().log().warning(object().path() + ": products_minCap " + std::to_string(products_minCap) +
                              " is below 1; orders take at least one product");
    if (CustomerMovingSpeed <= 0.0f)
        world().log().warning(object().path() + ": CustomerMovingSpeed " +
                              std::to_string(CustomerMovingSpeed) +
                              " is not positive; customers jump to their slots");
    SetStartingCustomers();
}

void CustomerManager::onFrame() {
    // A customer destroyed from outside frees its slot as one who left would: the line moves
    // up (a head gone would otherwise hold it up for good) and a new customer comes.
    for (const engine::Ref<CustomerControl>& c : CustomerList)
        if (!c) {
            ResetCustomers();
            return;
        }
}

vec3 CustomerManager::slot(int k) const {
    const vec3 head = waitPos ? waitPos->position() : transform().position();
    return head + direction * (queueMargin * static_cast<float>(k));
}

vec3 CustomerManager::GetQueuePos() const {
    return slot(currentQueueNum);
}

vec3 CustomerManager::GetStartPos() const {
    return GetQueuePos() + direction * movingDistance;
}

bool CustomerManager::canSell() const {
    return productOut && productOut->moneyZone;
}

void CustomerManager::SetStartingCustomers() {
    SetCustomer();
    if (currentQueueNum < MaxQueueNum) callLater(&CustomerManager::SetStartingCustomers, 5.0);
}

void CustomerManager::closeHoles() {
    // A customer destroyed from outside leaves a hole; the line closes it.
    std::erase_if(CustomerList, [](const engine::Ref<CustomerControl>& c) { return !c; });
    if (currentCustomer && currentCustomer->isLeaving) currentCustomer.reset();
    currentQueueNum = static_cast<int>(CustomerList.size());
}

void CustomerManager::SetCustomer() {
    // Nobody comes to a counter that cannot sell: they would only turn away again.
    if (!canSell()) return;
    closeHoles();
    if (currentQueueNum >= MaxQueueNum) return;
    // A customer that joins after a slot ahead was freed but before the line moved up
    // (the first customers still arriving, 5 seconds apart) would be sent to a slot that
    // is still taken: the line moves up first.
    for (std::size_t i = 0; i < CustomerList.size(); ++i)
        if (CustomerList[i]->queueSlot != static_cast<int>(i)) {
            ReOrderCustomer();
            break;
        }
    engine::SceneObject* obj = world().instantiate(CustomerObj, &transform());
    if (!obj) return;
    auto* customer = obj->getComponent<CustomerControl>();
    if (!customer) {
        // checkContent refuses such a template; one made in code still must not jam the line.
        world().log().error(object().path() + ": the customer template has no CustomerControl");
        world().destroy(*obj);
        return;
    }
    customer->SetData(*this, CustomerMovingSpeed, *productOut);
    CustomerList.emplace_back(*customer);
    const vec3 target = GetQueuePos();
    const vec3 start = GetStartPos();
    customer->queueSlot = currentQueueNum;
    // Only a customer that finds the line empty is its head; the others wait their turn.
    if (CustomerList.size() == 1) {
        currentCustomer = *customer;
        customer->isFirstCustomer = true;
    }
    ++currentQueueNum;
    customer->MoveIn(start, target);
}

void CustomerManager::release(CustomerControl* customer) {
    if (customer)
        std::erase_if(CustomerList,
                      [customer](const engine::Ref<CustomerControl>& c) { return c.get() == customer; });
    if (!currentCustomer || currentCustomer.get() == customer) currentCustomer.reset();
    closeHoles();
    callLater(&CustomerManager::ResetCustomers, 1.0);
}

void CustomerManager::CustomerOrderComplete(int filledAmount) {
    // Only the head buys, so the order paid is the head's.
    CustomerControl* done = currentCustomer ? currentCustomer.get()
                                            : (CustomerList.empty() ? nullptr : CustomerList.front().get());
    release(done);
    // With the area or its pile gone there is nowhere to pay into; the order goes unpaid.
    if (canSell()) {
        RunStatistics::of(world()).orderPaid();
        productOut->AddMoney(filledAmount);
    }
}

void CustomerManager::CustomerLeft(CustomerControl& customer) {
    release(&customer);
}

void CustomerManager::ResetCustomers() {
    ReOrderCustomer();
    SetCustomer();
}

void CustomerManager::ReOrderCustomer() {
    closeHoles();
    for (std::size_t i = 0; i < CustomerList.size(); ++i) {
        CustomerControl& customer = *CustomerList[i];
        if (i == 0) {
            currentCustomer = customer;
            customer.isFirstCustomer = true;
        }
        customer.queueSlot = static_cast<int>(i);
        customer.ReQueue(slot(static_cast<int>(i)));
    }
}

} // namespace farmstead
