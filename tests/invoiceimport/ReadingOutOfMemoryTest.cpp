// Memory that runs short once the invoice's number has been read, in its detail lines or its VAT
// summary, ends the reading in a box and leaves the window as the invoice read before left it:
// every box, the title line and the chosen file. Every allocation of this test program goes
// through a budget that the test sets, so that memory runs short at the same point on every
// machine and in every build, the sanitizers' included.
#include <gtest/gtest.h>
#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <new>

#include "invoiceimport/FrmMain.h"
#include "tests/invoiceimport/InvoiceBuilder.h"
#include "tests/invoiceimport/PackageBuilder.h"
#include "tests/invoiceimport/PellironFixture.h"

namespace {

std::atomic<size_t> g_live{0};         // bytes allocated and not yet freed
std::atomic<size_t> g_budget{0};       // the most that may be live; 0 for no limit
std::atomic<int> g_refused{0};         // allocations refused for the budget
std::atomic<size_t> g_refusedSize{0};  // the size of the last one

void* allocate(size_t size) {
    const size_t budget = g_budget.load();
    if (budget != 0 && g_live.load() + size > budget) {
        ++g_refused;
        g_refusedSize = size;
        throw std::bad_alloc();
    }
    void* p = std::malloc(size == 0 ? 1 : size);
    if (!p) throw std::bad_alloc();
    g_live += malloc_usable_size(p);
    return p;
}

void release(void* p) noexcept {
    if (!p) return;
    g_live -= malloc_usable_size(p);
    std::free(p);
}

}  // namespace

void* operator new(size_t size) {
    return allocate(size);
}
void* operator new[](size_t size) {
    return allocate(size);
}
void* operator new(size_t size, const std::nothrow_t&) noexcept {
    try {
        return allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](size_t size, const std::nothrow_t& tag) noexcept {
    return operator new(size, tag);
}
void operator delete(void* p) noexcept {
    release(p);
}
void operator delete[](void* p) noexcept {
    release(p);
}
void operator delete(void* p, size_t) noexcept {
    release(p);
}
void operator delete[](void* p, size_t) noexcept {
    release(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    release(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    release(p);
}

namespace {

// While it lives, at most `room` bytes more than are live now may be allocated.
class Budget {
public:
    explicit Budget(size_t room) { g_budget = g_live.load() + room; }
    ~Budget() { g_budget = 0; }
    Budget(const Budget&) = delete;
    Budget& operator=(const Budget&) = delete;
};

}  // namespace

TEST(ReadingOutOfMemory, AfterTheNumberTheWindowIsLeftAsTheInvoiceBeforeLeftIt) {
    // One value of 8 MB. The reading holds the file's text twice at most while it prepares it,
    // and three times while it takes a value out of a line that long: with room for two and a
    // half times the file, memory runs short exactly when the value is taken.
    const std::string huge(8 << 20, 'X');
    struct Case {
        const char* where;
        std::function<void(pellirontest::InvoiceXml&)> put;
    };
    const Case cases[] = {
        {"a detail line's description", [&](pellirontest::InvoiceXml& i) { i.lines[1].descrizione = huge; }},
        {"a VAT summary row's Natura", [&](pellirontest::InvoiceXml& i) { i.summaries[1].natura = huge; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        pellirontest::ChosenInvoices r;
        r.afterAnInvoice();
        r.frm.Tx[59].setText("201");  // a VAT code the user chose
        const std::vector<std::string> before = r.window();

        // Another invoice, with another number and date, that the title line would take.
        pellirontest::InvoiceXml other;
        other.numero = "77/B";
        other.data = "2024-04-09";
        c.put(other);
        const std::string text = pellirontest::invoiceXml(other);
        testsupport::writeFile(r.folder / "IT09876543210_00043.xml", text);
        const int refused = g_refused;
        {
            Budget budget(text.size() * 5 / 2);
            r.read("IT09876543210_00043.xml");
        }
        EXPECT_GT(g_refused, refused) << "memory never ran short";
        // It ran short for a line's text, not for the whole file's while it was prepared.
        EXPECT_LT(g_refusedSize, text.size());
        ASSERT_EQ(r.messages().size(), 1u);
        EXPECT_EQ(r.messages()[0].rfind("Il file IT09876543210_00043.xml non si puo' leggere: la memoria non basta", 0),
                  0u)
            << r.messages()[0];
        EXPECT_EQ(r.window(), before);
    }
}
