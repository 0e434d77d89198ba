// Frame trees: the searches and moves at several depths, the child list's positions, copies,
// equality, ownership of nodes, and the stored form with its damaged cases.

#include "Book/Frames/FrameNode.h"
#include "Book/BookError.h"
#include "Book/Items/BasicFrameItem.h"
#include "Book/Items/CloneContext.h"
#include "Book/Items/IdNameRef.h"
#include "FrameTesting.h"
#include "PersistentStorage/PersistentStorageError.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <map>

namespace {

using frametest::Describe;
using frametest::NamedItem;
using frametest::StoredBytes;

// Exercises frame nodes and their child lists on a small tree that Describe writes out as text, so
// one string shows positions, ids and names together. The fixture builds the tree from registered
// items; the tests then change, copy, compare or store it and check the text, the items' reference
// counts and who holds an entry. Entries travel as unique pointers: detaching or removing hands
// one out, while attaching or inserting takes one in unless it is refused. The stored-form tests
// build on the same fixture and add hand-made bytes for trees that are too deep or claim too many
// children.
const IdNameRef kPlain;

// Items A to H, each registered, and a root that holds A(B(C) D) E(F) G.
class FrameNodeTest : public frametest::FrameFixture {
public:
    // Runs before each test and again for each case of the table below. It appends to root without
    // clearing it, so root has to be empty on entry.
    void SetUp() override {
        FrameFixture::SetUp();
        for (size_t i = 0; i < items.size(); ++i) {
            items[i] = std::make_unique<NamedItem>(std::string(1, static_cast<char>('A' + i)));
            // A gets id 1 and H gets id 8. H is registered but has no node, which makes it the
            // item outside the tree.
            frametest::Register(*items[i], static_cast<int32_t>(i) + 1);
        }
        FrameNode& a = root.AppendNode(kPlain, &Item('A'));
        // AppendNode returns the new node, so chaining goes one level down: B is put under A, and
        // C under B.
        a.AppendNode(kPlain, &Item('B')).AppendNode(kPlain, &Item('C'));
        a.AppendNode(kPlain, &Item('D'));
        root.AppendNode(kPlain, &Item('E')).AppendNode(kPlain, &Item('F'));
        root.AppendNode(kPlain, &Item('G'));
        ASSERT_EQ(Describe(root), "(A(B(C) D) E(F) G)");
    }

    NamedItem& Item(char name) { return *items[static_cast<size_t>(name - 'A')]; }
    // The search goes to any depth and takes the first match. The result is dereferenced
    // unchecked, so the item must have a node in root.
    FrameNode::Entry& EntryOf(char name) { return *root.FindItemEntry(Item(name), true); }

    // Declared before root, so it is destroyed after it: the nodes let go of their items while the
    // items still exist.
    std::array<std::unique_ptr<NamedItem>, 8> items;
    FrameNode root;
};

// Describe gives only a node's children, so the node's own name is put in front: E's entry reads
// "E(F)", a leaf just "C", and a null entry "none".
std::string DescribeEntry(const FrameNode::Entry* entry) {
    if (entry == nullptr) {
        return "none";
    }
    const PageItem* item = entry->GetNode()->Item();
    return (item != nullptr ? item->GetName() : "-") + Describe(*entry->GetNode());
}

// Any error other than NotInList becomes "?", which no case expects, so a wrong error fails the
// case too.
std::string Status(const UT_TypedError& status) {
    return status.IsOk() ? "ok" : status == BookError(BookError::NotInList) ? "NotInList" : "?";
}

TEST_F(FrameNodeTest, SearchesAndMovesAtSeveralDepths) {
    // The answer is what the call reported and the tree is root's shape afterwards. Both are
    // checked, so a refused call must also have left the tree alone.
    struct Case {
        const char* name;
        std::function<std::string(FrameNodeTest&)> run;
        const char* answer;
        const char* tree;
    };
    const Case cases[] = {
        {"shallow detach takes the top-level entry with its subtree",
         [](FrameNodeTest& t) {
             // With false, an item stands for the top-level entry whose subtree holds it. C lies
             // under B under A, so A's entry leaves with everything below it.
             return DescribeEntry(t.root.DetachItem(t.Item('C'), false).get());
         },
         "A(B(C) D)", "(E(F) G)"},
        {"deep detach takes the item's own entry",
         [](FrameNodeTest& t) { return DescribeEntry(t.root.DetachItem(t.Item('B'), true).get()); },
         "B(C)", "(A(D) E(F) G)"},
        {"detaching an item not in the tree",
         [](FrameNodeTest& t) { return DescribeEntry(t.root.DetachItem(t.Item('H'), true).get()); },
         "none", "(A(B(C) D) E(F) G)"},
        {"shallow find",
         [](FrameNodeTest& t) { return DescribeEntry(t.root.FindItemEntry(t.Item('F'), false)); },
         "E(F)", "(A(B(C) D) E(F) G)"},
        {"deep move to the end",
         [](FrameNodeTest& t) { return std::to_string(t.root.MoveItemToEnd(t.Item('C'), true)); },
         "1", "(A(B D) E(F) G C)"},
        {"shallow move to the start",
         [](FrameNodeTest& t) {
             // F stands for E's entry here, so E moves to the front and keeps F.
             return std::to_string(t.root.MoveItemToStart(t.Item('F'), false));
         },
         "1", "(E(F) A(B(C) D) G)"},
        {"moving an item not in the tree",
         [](FrameNodeTest& t) { return std::to_string(t.root.MoveItemToEnd(t.Item('H'), false)); },
         "0", "(A(B(C) D) E(F) G)"},
        {"shallow place after",
         [](FrameNodeTest& t) {
             return Status(t.root.PlaceItemAfter(t.Item('G'), t.Item('A'), false));
         },
         "ok", "(A(B(C) D) G E(F))"},
        {"shallow place before, b's top-level entry",
         [](FrameNodeTest& t) {
             // C stands for A's entry, so G lands in front of A at the top level.
             return Status(t.root.PlaceItemBefore(t.Item('G'), t.Item('C'), false));
         },
         "ok", "(G A(B(C) D) E(F))"},
        {"deep place before a nested item",
         [](FrameNodeTest& t) {
             // With true both items mean their own entries, so F leaves E and joins C's siblings
             // under B.
             return Status(t.root.PlaceItemBefore(t.Item('F'), t.Item('C'), true));
         },
         "ok", "(A(B(F C) D) E G)"},
        {"deep place after, moving a nested entry next to another",
         [](FrameNodeTest& t) {
             return Status(t.root.PlaceItemAfter(t.Item('C'), t.Item('F'), true));
         },
         "ok", "(A(B D) E(F C) G)"},
        {"a nested under b's top-level entry",
         [](FrameNodeTest& t) {
             // Without the deep search C stands for A's entry, the very one it should be placed
             // after, so the call is refused.
             return Status(t.root.PlaceItemAfter(t.Item('C'), t.Item('A'), false));
         },
         "NotInList", "(A(B(C) D) E(F) G)"},
        {"deep placement within one top-level entry",
         [](FrameNodeTest& t) {
             // D and C are in different lists, but both lie under the top-level entry A, and that
             // is enough to refuse the placement. F and C above lie under E and A, so that one
             // goes through.
             return Status(t.root.PlaceItemBefore(t.Item('D'), t.Item('C'), true));
         },
         "NotInList", "(A(B(C) D) E(F) G)"},
        {"placing an item not in the tree",
         [](FrameNodeTest& t) {
             return Status(t.root.PlaceItemAfter(t.Item('H'), t.Item('A'), false));
         },
         "NotInList", "(A(B(C) D) E(F) G)"},
        {"placing after an item not in the tree",
         [](FrameNodeTest& t) {
             return Status(t.root.PlaceItemAfter(t.Item('A'), t.Item('H'), true));
         },
         "NotInList", "(A(B(C) D) E(F) G)"},
        {"removing an entry found at depth two",
         [](FrameNodeTest& t) { return DescribeEntry(t.root.RemoveEntry(t.EntryOf('C')).get()); },
         "C", "(A(B D) E(F) G)"},
        {"attaching under a nested item puts the entry first",
         [](FrameNodeTest& t) {
             std::unique_ptr<FrameNode::Entry> h = std::make_unique<FrameNodeListEntry>(
                 kPlain, std::make_unique<FrameNode>(&t.Item('H')));
             // The entry is passed by reference and emptied only on success, so "11" means
             // attached and taken over. In the next case "01" means refused and still held by the
             // caller.
             std::string answer = std::to_string(t.root.AttachEntryUnder(h, t.Item('B')));
             return answer + std::to_string(h == nullptr);
         },
         "11", "(A(B(H C) D) E(F) G)"},
        {"attaching under an item not in the tree keeps the entry with the caller",
         [](FrameNodeTest& t) {
             std::unique_ptr<FrameNode::Entry> h = std::make_unique<FrameNodeListEntry>(
                 kPlain, std::make_unique<FrameNode>(&t.Item('H')));
             return std::to_string(t.root.AttachEntryUnder(h, t.Item('H'))) +
                    std::to_string(h != nullptr);
         },
         "01", "(A(B(C) D) E(F) G)"},
        {"inserting after and before a nested entry",
         [](FrameNodeTest& t) {
             std::unique_ptr<FrameNode::Entry> g = t.root.DetachItem(t.Item('G'), false);
             std::unique_ptr<FrameNode::Entry> e = t.root.DetachItem(t.Item('E'), false);
             // G goes in behind C, giving B(C G); E then goes in front of C with its own child,
             // giving B(E(F) C G).
             std::string answer = std::to_string(t.root.InsertEntryAfter(g, t.EntryOf('C')));
             return answer + std::to_string(t.root.InsertEntryBefore(e, t.EntryOf('C')));
         },
         "11", "(A(B(E(F) C G) D))"},
        {"inserting next to an entry outside the tree",
         [](FrameNodeTest& t) {
             FrameNodeListEntry stray(kPlain, std::make_unique<FrameNode>(&t.Item('H')));
             std::unique_ptr<FrameNode::Entry> g = t.root.DetachItem(t.Item('G'), false);
             const bool inserted = t.root.InsertEntryAfter(g, stray);
             // The refused insertion left G with the caller. Appending it again restores the
             // starting tree, which would show a hole if the entry had been lost.
             t.root.GetChildList().Append(std::move(g));
             return std::to_string(inserted);
         },
         "0", "(A(B(C) D) E(F) G)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FrameNodeTest& t = *this;
        // Has to come before SetUp, which replaces the items that the old nodes still refer to and
        // would otherwise append a second tree to the first.
        t.root.ClearChildren();
        SetUp();
        EXPECT_EQ(c.run(t), c.answer);
        EXPECT_EQ(Describe(root), c.tree);
    }
}

TEST_F(FrameNodeTest, RemoveItemNodesTakesEveryNodeOfTheItemAtAnyDepth) {
    root.FindItemEntry(Item('F'), true)->GetNode()->AppendNode(kPlain, &Item('C'));
    root.AppendNode(kPlain, &Item('C'));
    // Each node counts its item once and nothing else holds C here, so the count equals the number
    // of C's nodes: under B, under F and at the top.
    ASSERT_EQ(Item('C').RefCount(), 3);
    EXPECT_EQ(root.RemoveItemNodes(Item('C')), 3);
    EXPECT_EQ(Describe(root), "(A(B D) E(F) G)");
    EXPECT_EQ(Item('C').RefCount(), 0);
    EXPECT_EQ(root.RemoveItemNodes(Item('C')), 0);
}

TEST_F(FrameNodeTest, ChildListPositions) {
    FrameNodeList& list = root.GetChildList();
    auto entryFor = [&](char name) {
        return std::make_unique<FrameNodeListEntry>(kPlain,
                                                    std::make_unique<FrameNode>(&Item(name)));
    };
    // Insertion clamps its position: below 0 goes to the front, and the count or anything above it
    // goes to the end.
    list.InsertAt(-5, entryFor('H'));
    list.InsertAt(list.GetCount(), entryFor('B'));
    list.InsertAt(1000, entryFor('C'));
    // The list is now H A E G B C, so position 2 is the place before E.
    list.InsertAt(2, entryFor('D'));
    EXPECT_EQ(Describe(root), "(H A(B(C) D) D E(F) G B C)");
    // Removal does not clamp: the count is one past the last entry, and it gives null just as -1
    // does.
    EXPECT_EQ(list.RemoveAt(list.GetCount()), nullptr);
    EXPECT_EQ(list.RemoveAt(-1), nullptr);
    int32_t index = 0;
    // D also has a node under A, but the list looks only through its own entries. The index comes
    // back as the position the entry had, or -1 when there was none.
    EXPECT_EQ(DescribeEntry(list.TakeByItem(Item('D'), index).get()), "D");
    EXPECT_EQ(index, 2);
    EXPECT_EQ(list.TakeByItem(Item('F'), index), nullptr); // only this list's own entries
    EXPECT_EQ(index, -1);
    EXPECT_EQ(Describe(root), "(H A(B(C) D) E(F) G B C)");
}

TEST_F(FrameNodeTest, NodesCountTheirItemsAndOnlyOwningEntriesDeleteNodes) {
    NamedItem& c = Item('C');
    EXPECT_EQ(c.RefCount(), 1);
    auto outside = std::make_unique<FrameNode>(&Item('H'));
    outside->AppendNode(kPlain, &c);
    {
        FrameNode page;
        page.AppendNode(kPlain, &Item('A'));
        ASSERT_TRUE(page.LinkNode(kPlain, *outside));
        EXPECT_EQ(Describe(page), "(A H(C))");
        // A link shares the node with all its children and copies nothing, so C is still counted
        // twice: once in root and once under the outside node.
        EXPECT_EQ(c.RefCount(), 2);
    }
    // The page's own node went; the linked one stays with its owner.
    EXPECT_EQ(Item('A').RefCount(), 1);
    EXPECT_EQ(Describe(*outside), "(C)");
    EXPECT_EQ(c.RefCount(), 2);
    outside.reset();
    EXPECT_EQ(c.RefCount(), 1);
    EXPECT_EQ(Item('H').RefCount(), 0);
}

TEST_F(FrameNodeTest, LinkingANodeIntoItsOwnSubtreeIsRefused) {
    FrameNode& b = *EntryOf('B').GetNode();
    // Root's subtree contains B, so this link would close a cycle; the next one would make root
    // its own child.
    EXPECT_FALSE(b.LinkNode(kPlain, root));
    EXPECT_FALSE(root.LinkNode(kPlain, root));
    FrameNode other;
    EXPECT_TRUE(b.LinkNode(kPlain, other));
    EXPECT_EQ(Describe(root), "(A(B(C -) D) E(F) G)");

    // A node linked twice: moving one link below the node itself would close a cycle.
    FrameNode master(&Item('H'));
    FrameNode& inMaster = master.AppendNode(kPlain, &Item('F'));
    ASSERT_TRUE(root.LinkNode(kPlain, master));
    ASSERT_TRUE(root.LinkNode(kPlain, master));
    // Root's children are now A E G H H, so index 3 is the first of the two links. The second one
    // stays in the tree.
    std::unique_ptr<FrameNode::Entry> link = root.GetChildList().RemoveAt(3);
    // H is still found through the remaining link, and its node is the very one this entry points
    // to, so attaching would put the node below itself.
    EXPECT_FALSE(root.AttachEntryUnder(link, Item('H')));
    const FrameNode::Entry& entryInMaster = *master.GetChildList().At(0);
    ASSERT_EQ(entryInMaster.GetNode(), &inMaster);
    // The anchor is F's entry in the master's own list, so inserting here would also make the
    // master its own child.
    EXPECT_FALSE(root.InsertEntryAfter(link, entryInMaster));
    // Beside the remaining link the entry sits in root's list, above the master, so no cycle
    // arises.
    EXPECT_TRUE(root.InsertEntryBefore(link, *root.GetChildList().At(3)));
    EXPECT_EQ(Describe(root), "(A(B(C -) D) E(F) G H(F) H(F))");
    // Of the two links the first one moves, and the second stays last.
    EXPECT_EQ(root.PlaceItemAfter(Item('H'), Item('A'), false), UT_TypedError::Ok());
    EXPECT_EQ(Describe(root), "(A(B(C -) D) H(F) E(F) G H(F))");
    EXPECT_EQ(root.PlaceItemBefore(Item('F'), Item('H'), true),
              BookError(BookError::NotInList)); // F's top-level entry is the first link
    // The linked nodes are locals that end before root does, so the links are dropped here.
    // Dropping them leaves the master and its child intact.
    root.ClearChildren();
    EXPECT_EQ(Describe(master), "(F)");
}

TEST_F(FrameNodeTest, ANodeWithoutItemAnswersTheSharedEmptyItem) {
    FrameNode bare;
    // GetItemInterface answers null for a missing item while GetItem still gives an object, so
    // only the former tells whether the node has one.
    EXPECT_EQ(bare.GetItemInterface(), nullptr);
    ASSERT_NE(bare.GetItem(), nullptr);
    EXPECT_EQ(bare.GetItem()->GetKind(), BasicFrameItem::kKind);
    EXPECT_EQ(bare.GetItem(), FrameNode().GetItem());
    EXPECT_EQ(EntryOf('A').GetNode()->GetItem(), &Item('A'));
    // Searches never find an item-less node by the shared item.
    root.AppendNode(kPlain, nullptr);
    EXPECT_EQ(root.FindItemEntry(*bare.GetItem(), true), nullptr);
}

TEST_F(FrameNodeTest, EqualityComparesItemsIdsAndNamesByteForByte) {
    auto build = [&](FrameNode& tree, const IdNameRef& ref) {
        // The reference under test is filed on B, one level down, so the differences below are
        // noticed only if the comparison descends.
        tree.AppendNode(kPlain, &Item('A')).AppendNode(ref, &Item('B'));
        tree.AppendNode(kPlain, &Item('C'));
    };
    FrameNode one;
    FrameNode same;
    FrameNode renamed;
    FrameNode renumbered;
    FrameNode recased;
    build(one, IdNameRef(3, "over"));
    build(same, IdNameRef(3, "over"));
    build(renamed, IdNameRef(3, "in"));
    build(renumbered, IdNameRef(4, "over"));
    build(recased, IdNameRef(3, "Over"));
    EXPECT_TRUE(one.Equals(same));
    EXPECT_FALSE(one.Equals(renamed));
    EXPECT_FALSE(one.Equals(renumbered));
    EXPECT_FALSE(one.Equals(recased));
    FrameNode shorter;
    // Equal up to its end but without C, so the child counts have to be compared too.
    shorter.AppendNode(kPlain, &Item('A')).AppendNode(IdNameRef(3, "over"), &Item('B'));
    EXPECT_FALSE(one.Equals(shorter));
    // Equal items, not the same ones.
    NamedItem otherA("A");
    FrameNode copyLike;
    copyLike.AppendNode(kPlain, &otherA).AppendNode(IdNameRef(3, "over"), &Item('B'));
    copyLike.AppendNode(kPlain, &Item('C'));
    EXPECT_TRUE(one.Equals(copyLike));
    // A node with an item does not equal one without.
    EXPECT_FALSE(FrameNode(&Item('A')).Equals(FrameNode()));
    // The answer depends on which node is asked: one without an item says yes even though the
    // other has one.
    EXPECT_TRUE(FrameNode().Equals(FrameNode(&Item('A'))));
}

TEST_F(FrameNodeTest, ACopyTakesTheCopiesOfItemsCopiedInTheSameContext) {
    EntryOf('B').SetName("over");
    EntryOf('B').SetId(2);
    CloneContext context;
    // Copied before the tree, so the context already knows C's copy when the nodes are copied.
    std::unique_ptr<PageItem> copyOfC = Item('C').NewItemCopy(context);
    std::unique_ptr<PageItem> copyOfG;
    auto copy = std::make_unique<FrameNode>(root, context);
    EXPECT_EQ(Describe(*copy), "(A(B[2:over](C) D) E(F) G)");
    EXPECT_TRUE(copy->Equals(root));
    EXPECT_EQ(copy->FindItemEntry(*copyOfC, true)->GetNode()->Item(), copyOfC.get());
    EXPECT_EQ(copy->FindItemEntry(Item('C'), true), nullptr);
    // A has no copy in this context, so both trees refer to the original and each counts it once.
    EXPECT_EQ(Item('A').RefCount(), 2);
    // A copy that registers later is taken too.
    copyOfG = Item('G').NewItemCopy(context);
    EXPECT_EQ(copy->FindItemEntry(*copyOfG, false)->GetNode()->Item(), copyOfG.get());
    // The copied tree's node now refers to G's copy and has given up its count on the original,
    // leaving only root's.
    EXPECT_EQ(Item('G').RefCount(), 1);
    copy.reset();
    EXPECT_EQ(copyOfC->RefCount(), 0);
}

// A stored node: its item reference, then the child list.
class StoredTreeTest : public FrameNodeTest {
protected:
    // Stops right after the child count, so a caller that claims children has to add an entry
    // header and a node for them.
    static std::string NodeHeader(const std::string& itemRef, int32_t count) {
        coll::MemoryBinaryStream out;
        out.Put(int16_t{0}).Put(int16_t{0});
        (void)out.WriteBytes(itemRef.data(), itemRef.size());
        out.Put(int16_t{0}).Put(int16_t{0}).Put(count);
        return out.Data();
    }
    // An entry's version, then its named reference.
    static std::string EntryHeader() {
        IdNameRef ref;
        coll::MemoryBinaryStream out;
        out.Put(int16_t{0}).Put(int16_t{0});
        return out.Data() + StoredBytes(ref);
    }
    static std::string NoItem() {
        VirtualRef<PageItem> none;
        return StoredBytes(none);
    }
};

TEST_F(StoredTreeTest, ATreeRoundTrips) {
    EntryOf('B').SetName("glow");
    EntryOf('E').SetId(2);
    const std::string bytes = StoredBytes(root);
    coll::MemoryBinaryStream in(bytes);
    FrameNode back;
    ASSERT_TRUE(back.ReadVersioned(in).IsOk());
    // The reader must end exactly at the last byte; stopping short would throw off whatever
    // follows a tree in a larger record.
    EXPECT_EQ(in.Buf().ReadPosition(), bytes.size());
    EXPECT_EQ(Describe(back), "(A(B[0:glow](C) D) E[2:](F) G)");
    EXPECT_TRUE(back.Equals(root));
    // The references resolve to the registered items themselves and not to new ones, so C now has
    // a node in each tree.
    EXPECT_EQ(Item('C').RefCount(), 2);
    EXPECT_EQ(StoredBytes(back), bytes);
}

TEST_F(StoredTreeTest, DamagedTreesFailWithAStatus) {
    const std::string whole = StoredBytes(root);
    // Tries every proper prefix, the empty one included, so a cut inside any field has to be
    // reported.
    for (size_t cut = 0; cut < whole.size(); ++cut) {
        SCOPED_TRACE(cut);
        coll::MemoryBinaryStream in(whole.substr(0, cut));
        FrameNode back;
        EXPECT_FALSE(back.ReadVersioned(in).IsOk());
    }
    // A reference to an item the book does not have cannot be loaded from a bare stream.
    NamedItem stranger("S");
    stranger.SetFileNameAndId(FileName("/frametest/other.qmk"), 7);
    FrameNode withStranger;
    withStranger.AppendNode(kPlain, &Item('A'));
    withStranger.AppendNode(kPlain, &stranger);
    const std::string bytes = StoredBytes(withStranger);
    // The item takes another id after the write, so the stored reference to 7 no longer finds a
    // registered item.
    stranger.SetFileNameAndId(FileName("/frametest/other.qmk"), 8);
    coll::MemoryBinaryStream in(bytes);
    FrameNode back;
    EXPECT_FALSE(back.ReadVersioned(in).IsOk());
    // The entries read before the failure stay.
    EXPECT_EQ(Describe(back), "(A)");
}

TEST_F(StoredTreeTest, ATreeDeeperThanTheReadLimitFailsWithoutExhaustingTheStack) {
    // Each level nests a node, its child list and an entry; far deeper than any reader allows.
    constexpr int kLevels = 100000;
    std::string bytes;
    // A level claims one child and ends with that child's entry header, so the next level's bytes
    // are the child's node. Repeating the string is therefore enough to nest.
    const std::string level = NodeHeader(NoItem(), 1) + EntryHeader();
    bytes.reserve(level.size() * kLevels);
    for (int i = 0; i < kLevels; ++i) {
        bytes += level;
    }
    coll::MemoryBinaryStream in(bytes);
    FrameNode back;
    // The bytes also run out after the last entry header, so getting TooDeep and not a stream
    // error shows that the depth limit was met first.
    EXPECT_EQ(back.ReadVersioned(in), PersistentStorageError(PersistentStorageError::TooDeep));
}

TEST_F(StoredTreeTest, AHugeStoredCountReadsOnlyWhatIsThere) {
    const std::string bytes =
        NodeHeader(NoItem(), 0x7FFFFFFF) + EntryHeader() + NodeHeader(NoItem(), 0);
    coll::MemoryBinaryStream in(bytes);
    FrameNode back;
    EXPECT_FALSE(back.ReadVersioned(in).IsOk());
    // The count claims 2147483647 children but the bytes hold one. That child is read and kept,
    // and the read for a second one fails at the end of the data.
    EXPECT_EQ(back.GetChildList().GetCount(), 1);
}

} // namespace
