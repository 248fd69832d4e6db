// The frame loop and the bookkeeping behind activation, sequences, delayed calls, destroys
// and scene changes.
#include "engine/World.h"

#include "engine/AudioPlayer.h"
#include "engine/ContentLoader.h"
#include "engine/Platform.h"

#include <algorithm>
#include <limits>
#include <string_view>
#include <utility>

namespace engine {

World::World(WorldServices services) : services_(std::move(services)), random_(services_.seed) {
    if (!services_.prefs) services_.prefs = Preferences::inMemory();
    if (!services_.analytics) services_.analytics = std::make_unique<RecordingAnalytics>();
    if (!services_.log) services_.log = std::make_unique<StreamLog>();
    if (!services_.clock) services_.clock = std::make_unique<SystemClock>();
    if (!services_.hostClock) services_.hostClock = std::make_unique<SteadyHostClock>();
    storeLookedAt_ = services_.hostClock->seconds();
    physics_ = std::make_unique<Physics>(*this);
    loader_ = std::make_unique<ContentLoader>(*this);
    templates_ = std::make_unique<Scene>(*this, "templates", -1, false);
    persistent_ = std::make_unique<Scene>(*this, "kept", -1, true);
    activeScene_ = std::make_unique<Scene>(*this, "empty", -1, true);
}

World::~World() {
    for (auto& s : sequences_)
        if (s->handle) s->handle.destroy();
    sequences_.clear();
    calls_.clear();
    checkedScenes_.clear();
    activeScene_.reset();
    persistent_.reset();
    templates_.reset();
}

void World::setContentRoot(std::filesystem::path root) {
    contentRoot_ = std::move(root);
}

void World::reportContentError(std::string message) {
    if (contentError_.empty()) {
        contentError_ = message;
        // The one line a player or content author sees; the app adds nothing to it.
        log().error("the content cannot be used: " + message);
    }
}

SceneObject* World::findTemplate(const std::string& name) {
    auto it = templateIndex_.find(name);
    if (it != templateIndex_.end()) return it->second.get();
    SceneObject* root = nullptr;
    try {
        root = loader_->loadTemplate(name);
    } catch (const std::exception& e) {
        reportUnforeseen((contentRoot_ / "templates" / (name + ".json")).string(), e);
    }
    templateIndex_[name] = Ref<SceneObject>(root);
    return root;
}

const SoundClip* World::clip(const std::string& name) {
    auto& slot = clips_[name];
    if (!slot) {
        slot = std::make_unique<SoundClip>();
        slot->name = name;
    }
    return slot.get();
}

bool World::validateContent() {
    checkedScenes_.clear();
    checkedScenes_.resize(buildList_.size());
    for (std::size_t i = 0; i < buildList_.size(); ++i) {
        bool selfContained = false;
        auto scene = buildNewScene(buildList_[i], static_cast<int>(i), nullptr, &selfContained);
        if (!scene) {
            checkedScenes_.clear();
            return false;
        }
        // The scene on show (the window checks after its first frame) would only wait for a reload.
        if (selfContained && activeScene_->buildIndex() != static_cast<int>(i))
            checkedScenes_[i] = std::move(scene);
    }
    std::error_code ec;
    const auto dir = contentRoot_ / "templates";
    if (std::filesystem::is_directory(dir, ec)) {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
            if (entry.path().extension() == ".json") names.push_back(entry.path().stem().string());
        std::sort(names.begin(), names.end());
        // A scene's parts were checked in the scene just loaded; every other template on its own.
        for (const auto& n : names)
            if (!loader_->composedByScene(n) && !findTemplate(n)) {
                checkedScenes_.clear();
                return false;
            }
    }
    if (!contentError_.empty()) checkedScenes_.clear();
    return contentError_.empty();
}

// ---- objects ----

SceneObject& World::createObject(std::string name, Transform* parent) {
    Scene& scene = parent ? parent->object().scene() : *activeScene_;
    SceneObject& o = scene.createDormant(std::move(name), parent);
    refreshActivation(o);
    return o;
}

SceneObject* World::instantiate(const Template& source, Transform* parent) {
    SceneObject* root = source.root.get();
    if (!root) return nullptr;
    return &instantiate(*root, parent, false);
}

SceneObject& World::instantiate(const SceneObject& source, vec3 position, quat rotation, Transform* parent) {
    const ContentLoader::CopyPose pose{position, rotation};
    return loader_->copyTree(source, parent, &pose);
}

SceneObject& World::instantiate(const SceneObject& source, Transform* parent, bool keepWorldPose) {
    // The source's pose as it stands before the copy, which may land inside the source's tree.
    const ContentLoader::CopyPose pose{source.transform().position(), source.transform().rotation()};
    return loader_->copyTree(source, parent, keepWorldPose ? &pose : nullptr);
}

void World::destroy(SceneObject& object, double delaySeconds) {
    if (delaySeconds <= 0.0) markDestroyed(object);
    const double due = time_.gameSeconds + std::max(0.0, delaySeconds);
    destroys_.push_back({Ref<SceneObject>(object), due});
    earliestDestroy_ = std::min(earliestDestroy_, due);
}

namespace {
// As a view, so a comparison looks at the lengths before the letters.
constexpr std::string_view kUntagged = "Untagged";
} // namespace

void World::tagIndexAdd(SceneObject& object) {
    if (object.tag.str() == kUntagged) return;
    tagIndex_[object.tag.str()].push_back(&object);
}

void World::tagIndexRemove(SceneObject& object, const std::string& tag) {
    if (tag == kUntagged) return;
    const auto it = tagIndex_.find(tag);
    if (it == tagIndex_.end()) return;
    std::vector<SceneObject*>& objects = it->second;
    if (const auto at = std::find(objects.begin(), objects.end(), &object); at != objects.end()) {
        *at = objects.back();
        objects.pop_back();
    }
    if (objects.empty()) tagIndex_.erase(it);
}

// How many indexed objects under `tag` can be found now (none, one or more), and the last of them.
std::pair<int, SceneObject*> World::findableByTag(const std::string& tag) const {
    const auto it = tagIndex_.find(tag);
    if (it == tagIndex_.end()) return {0, nullptr};
    int count = 0;
    SceneObject* last = nullptr;
    for (SceneObject* o : it->second)
        if (o->isActiveInTree() && !o->isDestroyed()) {
            last = o;
            if (++count > 1) break;
        }
    return {count, last};
}

SceneObject* World::findByTag(const std::string& tag) const {
    // With more than one candidate the first in tree order wins, which only the walk knows.
    if (tag != kUntagged)
        if (const auto [count, only] = findableByTag(tag); count <= 1) return only;
    SceneObject* found = nullptr;
    forEachLiveObject([&](SceneObject& o) {
        if (!found && o.isActiveInTree() && !o.isDestroyed() && o.tag == tag) found = &o;
    });
    return found;
}

std::vector<SceneObject*> World::findAllByTag(const std::string& tag) const {
    if (tag != kUntagged)
        if (const auto [count, only] = findableByTag(tag); count <= 1)
            return only ? std::vector<SceneObject*>{only} : std::vector<SceneObject*>{};
    std::vector<SceneObject*> out;
    forEachLiveObject([&](SceneObject& o) {
        if (o.isActiveInTree() && !o.isDestroyed() && o.tag == tag) out.push_back(&o);
    });
    return out;
}

// ---- activation ----

void World::refreshActivation(SceneObject& object) {
    const Transform* parent = object.transform().parent();
    propagateActivation(object, parent ? parent->object().isActiveInTree() : true);
}

void World::propagateActivation(SceneObject& o, bool parentActive) {
    const bool want = o.activeFlag_ && parentActive && o.scene_->isLive() && !o.destroyPending_;
    if (want == o.activeInTree_) return;
    o.activeInTree_ = want;
    if (want) {
        for (std::size_t i = 0; i < o.components_.size() && o.activeInTree_; ++i)
            activateComponent(*o.components_[i]);
    } else {
        for (std::size_t i = 0; i < o.components_.size(); ++i) {
            stopSequencesOf(*o.components_[i]);
            deactivateComponent(*o.components_[i]);
        }
    }
    // Hooks may have changed the tree; walk what is there now, by handle, as the hooks below
    // may destroy or move any of it. Most objects have a few children: those stay on the stack.
    const std::vector<Transform*>& now = o.transform_.children();
    if (now.empty()) return;
    constexpr std::size_t kFew = 8;
    std::array<Ref<SceneObject>, kFew> few;
    std::vector<Ref<SceneObject>> many;
    Ref<SceneObject>* children = few.data();
    const std::size_t count = now.size();
    if (count > kFew) {
        many.resize(count);
        children = many.data();
    }
    for (std::size_t i = 0; i < count; ++i) children[i] = Ref<SceneObject>(now[i]->object());
    for (std::size_t i = 0; i < count; ++i)
        if (SceneObject* c = children[i].get(); c && c->transform_.parent() == &o.transform_)
            propagateActivation(*c, o.activeInTree_);
}

void World::activateComponent(Component& c) {
    if (!c.object_->activeInTree_) return;
    Ref<Component> self(c);
    if (!c.created_) {
        c.created_ = true;
        c.onCreate();
        if (!self || !c.object_->activeInTree_) return;
    }
    if (c.enabled_ && !c.activated_) {
        c.activated_ = true;
        for (std::size_t h = 0; h < frameHookCount; ++h) {
            if (!(c.frameHooks_ & frameHookBit(static_cast<FrameHook>(h)))) continue;
            std::vector<Component*>& list = hookLists_[h].items;
            c.hookSlots_[h] = static_cast<std::uint32_t>(list.size());
            list.push_back(&c);
        }
        if (!c.firstFrameDone_ && !c.firstFramePending_) {
            c.firstFramePending_ = true;
            pendingFirst_.push_back(self);
        }
        c.onActivate();
    }
}

void World::deactivateComponent(Component& c) {
    if (!c.activated_) return;
    c.activated_ = false;
    for (std::size_t h = 0; h < frameHookCount; ++h) {
        if (!(c.frameHooks_ & frameHookBit(static_cast<FrameHook>(h)))) continue;
        HookList& list = hookLists_[h];
        if (c.hookSlots_[h] < list.items.size() && list.items[c.hookSlots_[h]] == &c) {
            list.items[c.hookSlots_[h]] = nullptr;
            ++list.holes;
        }
    }
    c.onDeactivate();
}

void World::componentEnabledChanged(Component& c) {
    if (!c.object_->activeInTree_) return;
    if (c.enabled_)
        activateComponent(c);
    else
        deactivateComponent(c);
}

void World::componentAttached(Component& c) {
    if (c.object_->activeInTree_) activateComponent(c);
}

void World::activateSceneRoots(Scene& scene) {
    std::vector<Ref<SceneObject>> roots;
    for (Transform* r : scene.roots()) roots.emplace_back(r->object());
    for (auto& ref : roots)
        if (SceneObject* o = ref.get()) refreshActivation(*o);
}

void World::compactLive() {
    for (std::size_t h = 0; h < frameHookCount; ++h) {
        HookList& list = hookLists_[h];
        if (list.holes == 0) continue;
        std::size_t w = 0;
        for (Component* c : list.items) {
            if (!c) continue;
            c->hookSlots_[h] = static_cast<std::uint32_t>(w);
            list.items[w++] = c;
        }
        list.items.resize(w);
        list.holes = 0;
    }
}

// ---- the frame ----

void World::runFirstFrames() {
    while (!pendingFirst_.empty()) {
        std::vector<Ref<Component>> batch;
        batch.swap(pendingFirst_);
        for (auto& ref : batch) {
            Component* c = ref.get();
            if (!c) continue;
            c->firstFramePending_ = false;
            if (!c->activated_ || c->firstFrameDone_ || c->object_->destroyPending_) continue;
            c->firstFrameDone_ = true;
            c->onFirstFrame();
        }
    }
}

// Components activated while the hook runs wait for its next round, as they always have.
template <class Call>
void World::runHook(FrameHook hook, Call call) {
    const std::vector<Component*>& list = hookLists_[static_cast<std::size_t>(hook)].items;
    const std::size_t n = list.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        if (!c || !c->firstFrameDone_ || c->object_->destroyPending_) continue;
        call(*c);
    }
}

void World::frame(float realDeltaTime) {
    // 1. Input, focus and pause.
    if (platform_) platform_->pollInput(*this);
    if (pendingFocus_) {
        const bool focused = *pendingFocus_;
        pendingFocus_.reset();
        runHook(FrameHook::ApplicationFocus, [focused](Component& c) { c.onApplicationFocus(focused); });
        // A game in the background may be closed without another word: what the hooks wrote goes to
        // disk now.
        if (!focused && !prefs().save() && prefs().canSave())
            log().error("the saved game could not be written on focus loss");
    }
    if (pendingPause_) {
        const bool paused = *pendingPause_;
        pendingPause_.reset();
        runHook(FrameHook::ApplicationPause, [paused](Component& c) { c.onApplicationPause(paused); });
        if (paused && !prefs().save() && prefs().canSave())
            log().error("the saved game could not be written on pause");
    }

    // 2. Time.
    const float dt = std::clamp(realDeltaTime, 0.0f, time_.frameTimeCap);
    time_.realFrameTime = dt;
    time_.frameTime = dt * time_.timeScale;
    time_.gameSeconds += time_.frameTime;
    time_.realSeconds += dt;
    if (!smoothInitialised_) {
        time_.smoothFrameTime = time_.frameTime;
        smoothInitialised_ = true;
    } else {
        time_.smoothFrameTime += (time_.frameTime - time_.smoothFrameTime) * 0.2f;
    }
    ++time_.frames;

    // 3. Physics steps of fixed scaled time.
    physicsAccumulator_ += time_.frameTime;
    const float frameDelta = time_.frameTime;
    while (physicsAccumulator_ + 1e-7 >= time_.stepTime && time_.timeScale > 0.0f) {
        physicsAccumulator_ -= time_.stepTime;
        runFirstFrames();
        time_.inPhysicsStep = true;
        time_.frameTime = time_.stepTime;
        ++time_.physicsSteps;
        runHook(FrameHook::PhysicsStep, [](Component& c) { c.onPhysicsStep(); });
        physics_->step(time_.stepTime);
        physics_->deliverTriggers();
        if (physicsStep) physicsStep(*this);
        resumeSequences(WaitKind::PhysicsStep);
        time_.frameTime = frameDelta;
        time_.inPhysicsStep = false;
    }

    // 4. First frames.
    runFirstFrames();
    // 5. Frame hooks.
    runHook(FrameHook::Frame, [](Component& c) { c.onFrame(); });
    // 6. Delayed calls, then sequences waiting on frames and time.
    fireCalls();
    resumeSequences(WaitKind::Frame);
    // 7. After-frame hooks.
    runHook(FrameHook::AfterFrame, [](Component& c) { c.onAfterFrame(); });
    // 8. Drawing, then the end of the frame.
    if (platform_) platform_->draw(*this);
    resumeSequences(WaitKind::EndOfFrame);
    // 9. Destroys, then scene changes.
    processDestroys();
    advanceLoads();
    compactLive();
    // 10. The store, when a change has waited long enough.
    writeStoreWhenDue();
}

void World::writeStoreWhenDue() {
    const double now = hostClock().seconds();
    const double previousLook = std::exchange(storeLookedAt_, now);
    Preferences& store = prefs();
    if (store.pendingChanges() == 0 || !store.canSave()) {
        storeChangedAt_.reset();
        return;
    }
    // The oldest change came after the last look, so its wait counts from then: a frame slower than the
    // delay writes at its end.
    if (!storeChangedAt_) storeChangedAt_ = previousLook;
    if (now - *storeChangedAt_ < storeWriteDelay) return;
    // A failed write is reported by the store and tried again after another delay, not every frame.
    storeChangedAt_ = store.save() ? std::nullopt : std::optional<double>(now);
}

void World::runSeconds(double seconds, float frameTime) {
    double elapsed = 0.0;
    while (elapsed + 1e-9 < seconds) {
        frame(frameTime);
        elapsed += frameTime;
    }
}

void World::runFrames(int frames, float frameTime) {
    for (int i = 0; i < frames; ++i) frame(frameTime);
}

bool World::quit() {
    // Quitting is the last time to go to the background: the hooks write what they hold first.
    runHook(FrameHook::ApplicationPause, [](Component& c) { c.onApplicationPause(true); });
    const bool saved = prefs().save();
    if (!saved && prefs().canSave()) log().error("the saved game could not be written on quit");
    analytics().flush();
    return saved;
}

// ---- sequences ----

namespace {

// The last freed place in a list that hands its places out again, or a new one at its end.
template <class T>
std::uint32_t takeSlot(std::vector<std::uint32_t>& freed, std::vector<T>& places) {
    if (freed.empty()) {
        places.emplace_back();
        return static_cast<std::uint32_t>(places.size() - 1);
    }
    const std::uint32_t slot = freed.back();
    freed.pop_back();
    return slot;
}

} // namespace

SequenceHandle World::startSequence(Component& owner, Sequence sequence) {
    if (!sequence.valid()) return {};
    if (!owner.object_ || !owner.object_->activeInTree_) {
        log().warning("a sequence was not started: " +
                      (owner.object_ ? owner.object_->path() : std::string("?")) + " is inactive");
        return {};
    }
    auto entry = std::make_unique<SequenceEntry>();
    const std::uint32_t slot = takeSlot(freeSequenceSlots_, sequenceSlots_);
    SequenceSlot& s = sequenceSlots_[slot];
    s.entry = entry.get();
    entry->self = {slot, s.generation};
    entry->handle = sequence.release();
    entry->owner = Ref<Component>(owner);
    entry->order = nextSequenceOrder_++;
    ++owner.runningSequences_;
    SequenceEntry& e = *entry;
    sequences_.push_back(std::move(entry));
    const SequenceHandle self = e.self;
    resume(e);
    return self;
}

World::SequenceEntry* World::findSequence(SequenceHandle handle) const {
    if (handle.slot == 0 || handle.slot >= sequenceSlots_.size()) return nullptr;
    const SequenceSlot& s = sequenceSlots_[handle.slot];
    return s.generation == handle.generation ? s.entry : nullptr;
}

void World::countWait(SequenceEntry& e, bool on) {
    if (e.counted == on) return;
    e.counted = on;
    std::size_t& n = waiting_[static_cast<std::size_t>(e.wait.kind)];
    n = on ? n + 1 : n - 1;
}

namespace {
// The timed waits' heaps keep the earliest due time on top.
bool dueLater(const auto& a, const auto& b) {
    return a.due > b.due;
}
} // namespace

World::SequenceEntry* World::waitingEntry(const WaitingSequence& w) const {
    SequenceEntry* e = sequenceSlots_[w.slot].entry;
    return e && e->token == w.token ? e : nullptr;
}

void World::requeueWait(SequenceEntry& e, std::uint64_t token) {
    const WaitingSequence w{e.due, e.order, token, e.self.slot};
    switch (e.wait.kind) {
    case WaitKind::PhysicsStep:
        stepWaits_.push_back(w);
        break;
    case WaitKind::EndOfFrame:
        endWaits_.push_back(w);
        break;
    case WaitKind::Seconds:
        secondsWaits_.push_back(w);
        std::push_heap(secondsWaits_.begin(), secondsWaits_.end(),
                       dueLater<WaitingSequence, WaitingSequence>);
        break;
    case WaitKind::RealSeconds:
        realSecondsWaits_.push_back(w);
        std::push_heap(realSecondsWaits_.begin(), realSecondsWaits_.end(),
                       dueLater<WaitingSequence, WaitingSequence>);
        break;
    case WaitKind::Frame:
    case WaitKind::Sequence:
    case WaitKind::None:
        frameWaits_.push_back(w);
        break;
    }
}

void World::enqueueWait(SequenceEntry& e) {
    e.token = ++nextWaitToken_;
    requeueWait(e, e.token);
}

void World::takeDue(std::vector<WaitingSequence>& list, std::vector<WaitingSequence>& into) {
    // The whole list is due: it changes places with the empty one, and what was left by stopped
    // sequences is passed over as the pass reaches it.
    into.swap(list);
    list.clear();
}

void World::takeDueTimes(std::vector<WaitingSequence>& heap, double now, std::vector<WaitingSequence>& into) {
    while (!heap.empty() && heap.front().due <= now) {
        std::pop_heap(heap.begin(), heap.end(), dueLater<WaitingSequence, WaitingSequence>);
        if (waitingEntry(heap.back())) into.push_back(heap.back());
        heap.pop_back();
    }
}

void World::compactWaits(std::vector<WaitingSequence>& list, WaitKind kind, bool heap) {
    // Places left by stopped sequences are cleared when their pass comes; a list whose pass
    // does not come (no physics steps while time stands still, a long timed wait) is combed
    // once most of it is left over.
    if (list.size() <= 2 * waiting_[static_cast<std::size_t>(kind)] + 32) return;
    std::erase_if(list, [this](const WaitingSequence& w) { return !waitingEntry(w); });
    if (heap) std::make_heap(list.begin(), list.end(), dueLater<WaitingSequence, WaitingSequence>);
}

void World::finishSequence(SequenceEntry& e) {
    if (e.finished) return;
    countWait(e, false);
    e.finished = true;
    e.token = 0;
    if (Component* c = e.owner.get()) --c->runningSequences_;
    endedSequences_.push_back(&e);
    // A sequence that stops itself is destroyed once it has suspended.
    if (!e.running && e.handle) {
        e.handle.destroy();
        e.handle = {};
    }
}

void World::dropEndedSequences() {
    // Most passes end no sequence. Those that ended give up their slots now; the start-order
    // list is combed of them only once they are half of it.
    if (endedSequences_.empty()) return;
    std::erase_if(endedSequences_, [this](SequenceEntry* e) {
        if (e->running) return false;
        SequenceSlot& s = sequenceSlots_[e->self.slot];
        s.entry = nullptr;
        ++s.generation;
        freeSequenceSlots_.push_back(e->self.slot);
        e->released = true;
        ++releasedSequences_;
        return true;
    });
    if (releasedSequences_ * 2 <= sequences_.size()) return;
    std::erase_if(sequences_, [](const std::unique_ptr<SequenceEntry>& e) { return e->released; });
    releasedSequences_ = 0;
}

void World::resume(SequenceEntry& e) {
    countWait(e, false);
    e.token = 0;
    e.running = true;
    e.handle.resume();
    e.running = false;
    if (e.finished || e.handle.done()) {
        // Stopped while it ran, it is on the ended list already.
        if (!e.finished) {
            if (Component* c = e.owner.get()) --c->runningSequences_;
            endedSequences_.push_back(&e);
        }
        e.finished = true;
        e.handle.destroy();
        e.handle = {};
        return;
    }
    e.wait = e.handle.promise().wait;
    e.issuedFrame = time_.frames;
    e.issuedStep = time_.physicsSteps;
    e.issuedPass = pass_;
    if (e.wait.kind == WaitKind::Seconds) e.due = time_.gameSeconds + e.wait.seconds;
    if (e.wait.kind == WaitKind::RealSeconds) e.due = time_.realSeconds + e.wait.seconds;
    countWait(e, true);
    enqueueWait(e);
}

void World::stopSequence(SequenceHandle handle) {
    if (SequenceEntry* e = findSequence(handle)) finishSequence(*e);
}

void World::stopSequencesOf(const Component& owner) {
    for (std::size_t i = 0; i < sequences_.size() && owner.runningSequences_ > 0; ++i)
        if (SequenceEntry& e = *sequences_[i]; !e.finished && e.owner.get() == &owner) finishSequence(e);
}

bool World::isSequenceRunning(SequenceHandle handle) const {
    const SequenceEntry* e = findSequence(handle);
    return e && !e->finished;
}

std::size_t World::runningSequenceCount() const {
    return static_cast<std::size_t>(
        std::count_if(sequences_.begin(), sequences_.end(), [](const auto& e) { return !e->finished; }));
}

void World::resumeSequences(WaitKind phase) {
    ++pass_;
    // Only the frame's pass resumes anything but these two kinds. A sequence whose owner has gone
    // unstopped is ended when its wait comes up, but none can be: an owner goes only with its
    // object, whose deactivation stops its sequences first.
    if (phase != WaitKind::Frame && waiting_[static_cast<std::size_t>(phase)] == 0) {
        dropEndedSequences();
        return;
    }
    const std::uint64_t pass = pass_;
    const double eps = 1e-9;
    // Taken from the member, so a pass run from inside a sequence cannot pull the list from under
    // this one.
    std::vector<WaitingSequence> due = std::move(passDue_);
    due.clear();
    switch (phase) {
    case WaitKind::PhysicsStep:
        takeDue(stepWaits_, due);
        break;
    case WaitKind::EndOfFrame:
        takeDue(endWaits_, due);
        break;
    default:
        compactWaits(stepWaits_, WaitKind::PhysicsStep, false);
        compactWaits(secondsWaits_, WaitKind::Seconds, true);
        compactWaits(realSecondsWaits_, WaitKind::RealSeconds, true);
        takeDue(frameWaits_, due);
        takeDueTimes(secondsWaits_, time_.gameSeconds + eps, due);
        takeDueTimes(realSecondsWaits_, time_.realSeconds + eps, due);
        break;
    }
    // What is due resumes in the order the sequences started, whatever it waited for.
    const auto byStart = [](const WaitingSequence& a, const WaitingSequence& b) { return a.order < b.order; };
    if (!std::is_sorted(due.begin(), due.end(), byStart)) std::sort(due.begin(), due.end(), byStart);
    for (const WaitingSequence& w : due) {
        // Stopped, or ended, since the pass began.
        SequenceEntry* found = waitingEntry(w);
        if (!found) continue;
        SequenceEntry& e = *found;
        if (e.finished) continue;
        if (e.running || e.issuedPass >= pass) {
            requeueWait(e, w.token);
            continue;
        }
        if (!e.owner) {
            finishSequence(e);
            continue;
        }
        bool ready = false;
        switch (e.wait.kind) {
        case WaitKind::PhysicsStep:
            ready = e.issuedStep < time_.physicsSteps;
            break;
        case WaitKind::Frame:
            ready = e.issuedFrame < time_.frames;
            break;
        // A timed wait always lasts into a later frame, even when it is zero seconds long; it is
        // here only once its time has come.
        case WaitKind::Seconds:
        case WaitKind::RealSeconds:
            ready = e.issuedFrame < time_.frames;
            break;
        case WaitKind::EndOfFrame:
            ready = true;
            break;
        // Looked at as the pass reaches it: a sequence ended earlier in the same pass counts.
        case WaitKind::Sequence:
            ready = !isSequenceRunning({e.wait.sequence});
            break;
        case WaitKind::None:
            ready = true;
            break;
        }
        if (ready)
            resume(e);
        else
            requeueWait(e, w.token);
    }
    passDue_ = std::move(due);
    dropEndedSequences();
}

// ---- delayed calls ----

namespace {
// The call queue keeps the earliest call on top: by due time, then by the order asked.
bool callDueLater(const auto& a, const auto& b) {
    return a.due != b.due ? a.due > b.due : a.order > b.order;
}
} // namespace

void World::scheduleCall(Component& owner, MethodKey key, CallThunk thunk, double seconds) {
    const std::uint32_t index = takeSlot(freeCalls_, calls_);
    CallEntry& c = calls_[index];
    c = {Ref<Component>(owner), key, thunk, time_.gameSeconds + std::max(0.0, seconds),
         nextCallOrder_++,      true};
    ++pendingCalls_;
    callQueue_.push_back({c.due, c.order, index});
    std::push_heap(callQueue_.begin(), callQueue_.end(), callDueLater<QueuedCall, QueuedCall>);
}

void World::releaseCall(std::uint32_t index) {
    CallEntry& c = calls_[index];
    c.pending = false;
    c.owner = {};
    --pendingCalls_;
    freeCalls_.push_back(index);
}

void World::unscheduleCall(const Component& owner, MethodKey key, bool matchKey) {
    for (std::uint32_t i = 0; i < calls_.size(); ++i)
        if (const CallEntry& c = calls_[i];
            c.pending && c.owner.get() == &owner && (!matchKey || c.key == key))
            releaseCall(i);
}

bool World::hasCall(const Component& owner, MethodKey key) const {
    return std::any_of(calls_.begin(), calls_.end(), [&](const CallEntry& c) {
        return c.pending && c.owner.get() == &owner && c.key == key;
    });
}

void World::compactCalls() {
    // Calls cancelled, or left by components destroyed, keep their place in the queue until it
    // comes up; once the queue has doubled since it was last combed, it is combed now.
    if (callQueue_.size() <= 2 * callQueueCombedAt_ + 64) return;
    for (std::uint32_t i = 0; i < calls_.size(); ++i)
        if (calls_[i].pending && !calls_[i].owner) releaseCall(i);
    std::erase_if(callQueue_, [this](const QueuedCall& q) {
        return !calls_[q.index].pending || calls_[q.index].order != q.order;
    });
    std::make_heap(callQueue_.begin(), callQueue_.end(), callDueLater<QueuedCall, QueuedCall>);
    callQueueCombedAt_ = callQueue_.size();
}

void World::fireCalls() {
    compactCalls();
    const double now = time_.gameSeconds + 1e-9;
    // Only what is due now fires in this frame: calls asked for while these run wait for the next.
    std::vector<QueuedCall> due = std::move(callsDue_);
    due.clear();
    while (!callQueue_.empty() && callQueue_.front().due <= now) {
        std::pop_heap(callQueue_.begin(), callQueue_.end(), callDueLater<QueuedCall, QueuedCall>);
        due.push_back(callQueue_.back());
        callQueue_.pop_back();
    }
    for (const QueuedCall& q : due) {
        // Cancelled since, perhaps by a call before it, its entry perhaps taken by a newer call.
        if (!calls_[q.index].pending || calls_[q.index].order != q.order) continue;
        // Read out first: the call may ask for others and move the entries.
        Component* owner = calls_[q.index].owner.get();
        const MethodKey key = calls_[q.index].key;
        const CallThunk thunk = calls_[q.index].thunk;
        releaseCall(q.index);
        if (owner) thunk(*owner, key);
    }
    callsDue_ = std::move(due);
}

// ---- destroys ----

void World::processDestroys() {
    if (destroys_.empty()) return;
    const double now = time_.gameSeconds + 1e-9;
    // Most frames only wait on later destroys. One waiting for later is taken early only when its
    // object has been doomed since (its tree is going), which only a tree's marking does.
    if (!treesMarked_ && earliestDestroy_ > now) return;
    treesMarked_ = false;
    // One pass: what is due leaves the list in the order it was asked for, an entry whose object
    // has gone leaves with it, and the rest close up behind them.
    std::vector<Ref<SceneObject>> due;
    double earliest = std::numeric_limits<double>::infinity();
    std::size_t kept = 0;
    for (std::size_t i = 0; i < destroys_.size(); ++i) {
        PendingDestroy& d = destroys_[i];
        const SceneObject* o = d.object.get();
        if (d.due <= now || (o && o->destroyPending_)) {
            due.push_back(d.object);
            continue;
        }
        if (!o) continue;
        earliest = std::min(earliest, d.due);
        if (kept != i) destroys_[kept] = std::move(d);
        ++kept;
    }
    destroys_.erase(destroys_.begin() + static_cast<std::ptrdiff_t>(kept), destroys_.end());
    earliestDestroy_ = earliest;
    for (auto& ref : due)
        if (SceneObject* o = ref.get()) destroyNow(*o);
}

void World::markDestroyed(SceneObject& object) {
    treesMarked_ = true;
    markTree(object);
}

// No hook runs while the tree is marked, so the walk needs no stack of its own.
void World::markTree(SceneObject& object) {
    object.destroyPending_ = true;
    for (Transform* ch : object.transform_.children()) markTree(ch->object());
}

namespace {
// A tree's objects are being freed: one freed from within (an object's own teardown) takes a list
// of its own rather than the one being emptied.
bool releasingTrees = false;
} // namespace

void World::destroyNow(SceneObject& object) {
    Ref<SceneObject> self(object);
    // The whole tree is doomed before any of it hears its deactivation, so no hook treats
    // a sibling that is going as one that stays.
    markDestroyed(object);
    propagateActivation(object, false);
    if (!self) return;
    // A hook below may destroy another tree at once (a scene change): that one takes fresh lists.
    std::vector<Ref<Component>> ownComps;
    std::vector<Ref<Component>>& comps = destroyDepth_ == 0 ? destroyComps_ : ownComps;
    const std::size_t compsFrom = comps.size();
    ++destroyDepth_;
    // Depth first, each object's components before its children's, the last child first: the
    // order the hooks have always heard onDestroyed in. The deactivation hooks may have added
    // objects, which are doomed with the rest.
    const auto collect = [&comps](const auto& self, Transform& t) -> void {
        t.object().destroyPending_ = true;
        for (auto& c : t.object().components_)
            if (c->created_) comps.emplace_back(*c);
        const std::vector<Transform*>& children = t.children();
        for (auto ch = children.rbegin(); ch != children.rend(); ++ch) self(self, **ch);
    };
    collect(collect, object.transform());
    for (std::size_t i = compsFrom; i < comps.size(); ++i)
        if (Component* c = comps[i].get()) c->onDestroyed();
    comps.resize(compsFrom);
    --destroyDepth_;
    if (!self) return;
    Scene& scene = object.scene();
    if (Transform* p = object.transform().parent())
        std::erase(p->children_, &object.transform());
    else
        scene.removeRoot(object.transform());
    object.transform_.parent_ = nullptr;
    // Every object leaves its own scene's list first (in the same order as the hooks), then they
    // go, leaves before their parents; no hook runs from here on.
    std::vector<std::unique_ptr<SceneObject>> ownDoomed;
    const bool outer = !releasingTrees;
    std::vector<std::unique_ptr<SceneObject>>& doomed = outer ? doomed_ : ownDoomed;
    releasingTrees = true;
    const auto release = [&doomed](const auto& self, SceneObject& o) -> void {
        doomed.push_back(o.scene().release(o));
        const std::vector<Transform*>& children = o.transform_.children();
        for (auto ch = children.rbegin(); ch != children.rend(); ++ch) self(self, (*ch)->object());
    };
    release(release, object);
    while (!doomed.empty()) doomed.pop_back();
    if (outer) releasingTrees = false;
}

// ---- scenes ----

int World::buildIndexOf(const std::string& name) const {
    for (std::size_t i = 0; i < buildList_.size(); ++i)
        if (buildList_[i] == name) return static_cast<int>(i);
    return -1;
}

void World::loadScene(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= buildSceneCount()) {
        log().error("scene " + std::to_string(buildIndex) + " is not in the build list; nothing was loaded");
        return;
    }
    pendingLoadIndex_ = buildIndex;
}

void World::loadScene(const std::string& name) {
    const int index = buildIndexOf(name);
    if (index < 0) {
        log().error("scene \"" + name + "\" is not in the build list; nothing was loaded");
        return;
    }
    pendingLoadIndex_ = index;
}

std::shared_ptr<SceneLoad> World::loadSceneInBackground(const std::string& name) {
    auto load = std::make_shared<SceneLoad>();
    load->sceneName = name;
    load->buildIndex = buildIndexOf(name);
    if (load->buildIndex < 0) {
        log().error("scene \"" + name + "\" is not in the build list; nothing was loaded");
        load->failed = true;
        return load;
    }
    asyncLoads_.push_back(load);
    return load;
}

std::unique_ptr<Scene> World::buildScene(const std::string& name, int buildIndex, const std::string* text) {
    if (!text && buildIndex >= 0 && static_cast<std::size_t>(buildIndex) < checkedScenes_.size() &&
        checkedScenes_[static_cast<std::size_t>(buildIndex)])
        return std::move(checkedScenes_[static_cast<std::size_t>(buildIndex)]);
    return buildNewScene(name, buildIndex, text, nullptr);
}

std::unique_ptr<Scene> World::buildNewScene(const std::string& name, int buildIndex, const std::string* text,
                                            bool* selfContained) {
    try {
        return loader_->loadScene(name, buildIndex, text, selfContained);
    } catch (const std::exception& e) {
        reportUnforeseen(text ? name : (contentRoot_ / "scenes" / (name + ".json")).string(), e);
        return nullptr;
    }
}

// Whatever the loader did not foresee in a file (a value of a kind it took for granted) is
// still that file's fault: one message, never a crash.
void World::reportUnforeseen(const std::string& file, const std::exception& e) {
    reportContentError(file + ": cannot be used: " + e.what());
}

bool World::openScene(const std::string& name) {
    const int index = buildIndexOf(name);
    auto scene = buildScene(name, index, nullptr);
    if (!scene) return false;
    replaceActiveScene(std::move(scene));
    return true;
}

bool World::openSceneFromText(const std::string& text, const std::string& label) {
    auto scene = buildScene(label, -1, &text);
    if (!scene) return false;
    replaceActiveScene(std::move(scene));
    return true;
}

void World::replaceActiveScene(std::unique_ptr<Scene> scene) {
    std::vector<Ref<SceneObject>> roots;
    for (Transform* r : activeScene_->roots()) roots.emplace_back(r->object());
    for (auto& ref : roots)
        if (SceneObject* o = ref.get()) markDestroyed(*o);
    for (auto& ref : roots)
        if (SceneObject* o = ref.get()) destroyNow(*o);
    activeScene_ = std::move(scene);
    activeScene_->live_ = true;
    activateSceneRoots(*activeScene_);
}

void World::advanceLoads() {
    if (pendingLoadIndex_) {
        const int index = *pendingLoadIndex_;
        pendingLoadIndex_.reset();
        if (auto scene = buildScene(buildList_[static_cast<std::size_t>(index)], index, nullptr))
            replaceActiveScene(std::move(scene));
    }
    for (std::size_t i = 0; i < asyncLoads_.size(); ++i) {
        auto load = asyncLoads_[i];
        if (load->stage == 0) {
            load->scene = buildScene(load->sceneName, load->buildIndex, nullptr);
            if (!load->scene) {
                load->failed = true;
                load->stage = 2;
                continue;
            }
            load->progress = 0.9f;
            load->stage = 1;
        } else if (load->stage == 1 && !load->holdActivation) {
            load->stage = 2;
            load->progress = 1.0f;
            load->isDone = true;
            replaceActiveScene(std::move(load->scene));
        }
    }
    std::erase_if(asyncLoads_, [](const auto& l) { return l->stage == 2; });
}

} // namespace engine
