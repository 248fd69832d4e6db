// The world: scenes, services and the frame loop. One thread; each frame runs input,
// time, physics steps, first frames, frame hooks, delayed calls and sequences, after-frame
// hooks, drawing, the destroys that are due, and last the store's write once a change has
// waited long enough on the host's clock.
#pragma once

#include "engine/Analytics.h"
#include "engine/ComponentRegistry.h"
#include "engine/Haptics.h"
#include "engine/HostClock.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Physics.h"
#include "engine/Preferences.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Sequence.h"
#include "engine/Time.h"
#include "engine/WallClock.h"

#include <array>
#include <exception>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {

class Platform;
class ContentLoader;
struct SoundClip;

struct WorldServices {
    // The log and the clock come first so they outlive the store, which may use both.
    std::unique_ptr<Log> log;
    std::unique_ptr<WallClock> clock;
    std::unique_ptr<HostClock> hostClock;
    std::unique_ptr<Preferences> prefs;
    std::unique_ptr<Analytics> analytics;
    std::uint64_t seed = 1;
};

// A scene being loaded in the background; the game polls it.
struct SceneLoad {
    std::string sceneName;
    int buildIndex = -1;
    float progress = 0.0f;       // 0.9 once loaded and waiting for activation, 1 when shown
    bool holdActivation = false; // held: stays loaded and waiting
    bool isDone = false;
    bool failed = false;
    int stage = 0;
    std::unique_ptr<Scene> scene;
};

class World {
public:
    explicit World(WorldServices services);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // Services.
    Time& time() { return time_; }
    const Time& time() const { return time_; }
    Preferences& prefs() { return *services_.prefs; }
    Analytics& analytics() { return *services_.analytics; }
    Haptics& haptics() { return haptics_; }
    Log& log() { return *services_.log; }
    WallClock& clock() { return *services_.clock; }
    HostClock& hostClock() { return *services_.hostClock; }
    Random& random() { return random_; }
    Input& input() { return input_; }
    Screen& screen() { return screen_; }
    ComponentRegistry& registry() { return registry_; }
    Physics& physics() { return *physics_; }
    const Physics& physics() const { return *physics_; }
    void setPlatform(Platform* platform) { platform_ = platform; }
    Platform* platform() const { return platform_; }
    // One object of a type the game defines (its run statistics, say), made on first use and
    // kept as long as the world: what one play of the game keeps beside its scenes. The
    // engine only holds it.
    template <class T>
    T& gameService() {
        std::shared_ptr<void>& slot = gameServices_[std::type_index(typeid(T))];
        if (!slot) slot = std::make_shared<T>();
        return *static_cast<T*>(slot.get());
    }
    // Run after the physics world's step, before sequences waiting on the step resume.
    std::function<void(World&)> physicsStep;

    // Content: scene files live in <root>/scenes, templates in <root>/templates.
    void setContentRoot(std::filesystem::path root);
    const std::filesystem::path& contentRoot() const { return contentRoot_; }
    void setBuildList(std::vector<std::string> sceneNames) { buildList_ = std::move(sceneNames); }
    const std::vector<std::string>& buildList() const { return buildList_; }
    int buildSceneCount() const { return static_cast<int>(buildList_.size()); }
    // Named templates from <root>/templates/<name>.json, loaded once; empty when missing.
    SceneObject* findTemplate(const std::string& name);
    const SoundClip* clip(const std::string& name);
    // The first content error met (file, object path, field); empty while all is well.
    const std::string& contentError() const { return contentError_; }
    void reportContentError(std::string message);
    // Loads every scene of the build list and every template without showing them. The scenes it
    // built are kept for the first load of each (see checkedScenes_).
    bool validateContent();

    // Objects.
    Scene& activeScene() { return *activeScene_; }
    Scene& persistentScene() { return *persistent_; }
    Scene& templateScene() { return *templates_; }
    SceneObject& createObject(std::string name, Transform* parent = nullptr);
    SceneObject& instantiate(const SceneObject& source, Transform* parent = nullptr,
                             bool keepWorldPose = false);
    SceneObject& instantiate(const SceneObject& source, vec3 position, quat rotation,
                             Transform* parent = nullptr);
    SceneObject* instantiate(const Template& source, Transform* parent = nullptr);
    void destroy(SceneObject& object, double delaySeconds = 0.0);
    SceneObject* findByTag(const std::string& tag) const;
    std::vector<SceneObject*> findAllByTag(const std::string& tag) const;
    template <class T>
    T* findFirst() const {
        T* found = nullptr;
        forEachLiveObject([&](SceneObject& o) {
            if (!found && o.isActiveInTree() && !o.isDestroyed()) found = o.getComponent<T>();
        });
        return found;
    }

    // Scenes. A load replaces the active scene at the end of the frame.
    void loadScene(int buildIndex);
    void loadScene(const std::string& name);
    std::shared_ptr<SceneLoad> loadSceneInBackground(const std::string& name);
    // Builds a scene from a file now and makes it the active one (tests and start-up).
    bool openScene(const std::string& name);
    // Builds a scene from JSON text in memory (tests).
    bool openSceneFromText(const std::string& text, const std::string& label = "test-scene");
    int buildIndexOf(const std::string& name) const;

    // The frame.
    void frame(float realDeltaTime);
    void runSeconds(double seconds, float frameTime = 1.0f / 60.0f);
    void runFrames(int frames, float frameTime = 1.0f / 60.0f);
    void applicationPause(bool paused) { pendingPause_ = paused; }
    void applicationFocus(bool focused) { pendingFocus_ = focused; }
    // Called by the platform as the game quits: pause hooks, then the store is saved. False when the
    // store could not be saved (or cannot save at all this session).
    bool quit();
    // Host seconds a change to the store may wait before the frame loop writes it. A kill or a crash
    // loses at most this much play (plus one frame); waiting at all lets a run of changes go to disk in
    // one write rather than one per frame.
    static constexpr double storeWriteDelay = 2.0;

    // Sequences and delayed calls (through Component).
    SequenceHandle startSequence(Component& owner, Sequence sequence);
    void stopSequence(SequenceHandle handle);
    void stopSequencesOf(const Component& owner);
    bool isSequenceRunning(SequenceHandle handle) const;
    std::size_t runningSequenceCount() const;
    void scheduleCall(Component& owner, MethodKey key, void (*thunk)(Component&, const MethodKey&),
                      double seconds);
    void unscheduleCall(const Component& owner, MethodKey key, bool matchKey);
    bool hasCall(const Component& owner, MethodKey key) const;

    // Activation (through SceneObject and Component).
    void refreshActivation(SceneObject& object);
    // The tag index (through SceneObject and Tag): every object in memory under its tag, "Untagged" aside.
    void tagIndexAdd(SceneObject& object);
    void tagIndexRemove(SceneObject& object, const std::string& tag);
    void componentEnabledChanged(Component& component);
    void componentAttached(Component& component);

    template <class F>
    void forEachLiveObject(F&& f) const {
        for (Scene* s : {activeScene_.get(), persistent_.get()})
            for (Transform* root : s->roots()) visitTree(*root, f);
    }

private:
    friend class ContentLoader;

    template <class F>
    static void visitTree(Transform& t, F& f) {
        f(t.object());
        for (Transform* c : t.children()) visitTree(*c, f);
    }

    struct SequenceEntry {
        SequenceHandle self;
        co::coroutine_handle<Sequence::promise_type> handle;
        Ref<Component> owner;
        WaitRequest wait;
        double due = 0;
        std::int64_t issuedFrame = 0;
        std::int64_t issuedStep = 0;
        std::uint64_t issuedPass = 0;
        // Its place in the order sequences resume in: the order they started.
        std::uint64_t order = 0;
        // Names the wait it is suspended on now; 0 while it waits on nothing. A place in a wait
        // list that carries another token is left over from an earlier wait.
        std::uint64_t token = 0;
        bool running = false;
        bool finished = false;
        // Ended, and its slot given up: only the start-order list still holds it.
        bool released = false;
        // Counted among the sequences waiting on its kind of wait.
        bool counted = false;
    };
    // A sequence's place in one of the wait lists, good while the entry in its slot still
    // carries the token.
    struct WaitingSequence {
        double due;
        std::uint64_t order;
        std::uint64_t token;
        std::uint32_t slot;
    };
    // Delayed calls keep the method to call, not a function object: there is no allocation per call.
    using CallThunk = void (*)(Component&, const MethodKey&);
    struct CallEntry {
        Ref<Component> owner;
        MethodKey key;
        CallThunk thunk = nullptr;
        double due = 0;
        std::uint64_t order = 0;
        bool pending = false;
    };
    // A call's place in the queue by due time, good while its entry is pending under that order.
    struct QueuedCall {
        double due;
        std::uint64_t order;
        std::uint32_t index;
    };
    struct PendingDestroy {
        Ref<SceneObject> object;
        double due;
    };

    std::pair<int, SceneObject*> findableByTag(const std::string& tag) const;
    void propagateActivation(SceneObject& object, bool parentActive);
    void activateComponent(Component& c);
    void deactivateComponent(Component& c);
    void activateSceneRoots(Scene& scene);
    void runFirstFrames();
    template <class Call>
    void runHook(FrameHook hook, Call call);
    void resumeSequences(WaitKind kind);
    void resume(SequenceEntry& entry);
    SequenceEntry* findSequence(SequenceHandle handle) const;
    void finishSequence(SequenceEntry& entry);
    void dropEndedSequences();
    void countWait(SequenceEntry& entry, bool on);
    void enqueueWait(SequenceEntry& entry);
    void requeueWait(SequenceEntry& entry, std::uint64_t token);
    SequenceEntry* waitingEntry(const WaitingSequence& w) const;
    void takeDue(std::vector<WaitingSequence>& list, std::vector<WaitingSequence>& into);
    void takeDueTimes(std::vector<WaitingSequence>& heap, double now, std::vector<WaitingSequence>& into);
    void compactWaits(std::vector<WaitingSequence>& list, WaitKind kind, bool heap);
    void fireCalls();
    void compactCalls();
    void releaseCall(std::uint32_t index);
    void processDestroys();
    void destroyNow(SceneObject& object);
    void markDestroyed(SceneObject& object);
    static void markTree(SceneObject& object);
    void advanceLoads();
    void replaceActiveScene(std::unique_ptr<Scene> scene);
    void compactLive();
    void writeStoreWhenDue();
    // The scene at `buildIndex` (the one the check kept, or a new build), or the one in `text`.
    std::unique_ptr<Scene> buildScene(const std::string& name, int buildIndex, const std::string* text);
    std::unique_ptr<Scene> buildNewScene(const std::string& name, int buildIndex, const std::string* text,
                                         bool* selfContained);
    void reportUnforeseen(const std::string& file, const std::exception& e);

    WorldServices services_;
    // Before the scenes, so their components may still reach the game's services as they go.
    std::unordered_map<std::type_index, std::shared_ptr<void>> gameServices_;
    Haptics haptics_;
    Random random_;
    std::unique_ptr<Physics> physics_;
    Time time_;
    Input input_;
    Screen screen_;
    ComponentRegistry registry_;
    Platform* platform_ = nullptr;

    std::filesystem::path contentRoot_;
    std::vector<std::string> buildList_;
    std::string contentError_;
    std::map<std::string, std::unique_ptr<SoundClip>> clips_;
    std::map<std::string, Ref<SceneObject>> templateIndex_;
    std::unique_ptr<ContentLoader> loader_;

    // Objects by tag, whatever their scene and state; a search checks activity when it asks. Declared
    // before the scenes so it outlives the objects that leave it as they go.
    std::unordered_map<std::string, std::vector<SceneObject*>> tagIndex_;
    std::unique_ptr<Scene> templates_;
    std::unique_ptr<Scene> persistent_;
    std::unique_ptr<Scene> activeScene_;
    // Scenes the content check built, by build index, each handed to the first load of its scene:
    // building the scenes is most of start-up, and one built from its files alone (no reference to
    // an object kept across scenes) comes out the same whenever it is built. Dormant until then.
    std::vector<std::unique_ptr<Scene>> checkedScenes_;

    // For each frame hook, the activated components that override it, in the order they were
    // activated; a deactivated one leaves a hole until the end of the frame.
    struct HookList {
        std::vector<Component*> items;
        std::size_t holes = 0;
    };
    std::array<HookList, frameHookCount> hookLists_;
    std::vector<Ref<Component>> pendingFirst_;
    // Running sequences in the order they started (the order they resume in), and the table
    // their handles point into: slot 0 stays empty, ended sequences' slots are reused.
    std::vector<std::unique_ptr<SequenceEntry>> sequences_;
    struct SequenceSlot {
        SequenceEntry* entry = nullptr;
        std::uint32_t generation = 0;
    };
    std::vector<SequenceSlot> sequenceSlots_{SequenceSlot{}};
    std::vector<std::uint32_t> freeSequenceSlots_;
    // Sequences ended since the last pass, whose slots are still theirs, and how many of those in
    // the start-order list have given theirs up.
    std::vector<SequenceEntry*> endedSequences_;
    std::size_t releasedSequences_ = 0;
    // Unfinished sequences by the kind of wait they are suspended on: the passes after a physics
    // step and at the end of the frame are skipped while none waits for them.
    std::array<std::size_t, 7> waiting_{};
    std::uint64_t pass_ = 0;
    std::uint64_t nextSequenceOrder_ = 0;
    std::uint64_t nextWaitToken_ = 0;
    // What each pass looks at, so a pass touches only the sequences that may be due in it: those
    // waiting on a frame (or on another sequence, or nothing), on a physics step, on the end of the
    // frame, and the timed ones in heaps by due time. Stopped sequences leave their places behind
    // until a pass or a combing clears them.
    std::vector<WaitingSequence> frameWaits_;
    std::vector<WaitingSequence> stepWaits_;
    std::vector<WaitingSequence> endWaits_;
    std::vector<WaitingSequence> secondsWaits_;
    std::vector<WaitingSequence> realSecondsWaits_;
    // The sequences a pass resumes, in the order they started; kept to reuse its storage.
    std::vector<WaitingSequence> passDue_;
    // Delayed calls: entries reused once fired or cancelled, and a heap of them by due time then by
    // the order they were asked in. Cancelled calls leave their place in the heap until it comes up
    // or the heap is combed.
    std::vector<CallEntry> calls_;
    std::vector<std::uint32_t> freeCalls_;
    std::vector<QueuedCall> callQueue_;
    std::vector<QueuedCall> callsDue_;
    std::size_t pendingCalls_ = 0;
    std::size_t callQueueCombedAt_ = 0;
    std::uint64_t nextCallOrder_ = 0;
    std::vector<PendingDestroy> destroys_;
    // Lists a destroy reuses, so taking a tree down allocates nothing but what its objects free.
    std::vector<Ref<Component>> destroyComps_;
    std::vector<std::unique_ptr<SceneObject>> doomed_;
    int destroyDepth_ = 0;
    // The soonest any waiting destroy falls due, and whether a tree has been doomed since the
    // destroys were last looked at (which may bring a waiting one forward).
    double earliestDestroy_ = std::numeric_limits<double>::infinity();
    bool treesMarked_ = false;
    std::optional<int> pendingLoadIndex_;
    std::vector<std::shared_ptr<SceneLoad>> asyncLoads_;
    std::optional<bool> pendingPause_, pendingFocus_;
    // Host time of the frame loop's last look at the store, and the time from which its oldest unsaved
    // change waits.
    double storeLookedAt_ = 0.0;
    std::optional<double> storeChangedAt_;
    double physicsAccumulator_ = 0.0;
    bool smoothInitialised_ = false;
};

} // namespace engine
