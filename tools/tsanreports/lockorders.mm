// Lock orders for the ThreadSanitizer build's report filter to judge:
//
//   lockorders ours      two mutexes of ours taken in both orders, the second
//                        order inside a comparator that GNUstep calls
//   lockorders gnustep   the Foundation calls whose own locks GNUstep takes in
//                        orders of its own
// Exit status 0, or ThreadSanitizer's when it reported.
#import <Foundation/Foundation.h>

#include <cstdio>
#include <cstring>
#include <mutex>

namespace {

std::mutex outer;
std::mutex inner;

NSInteger compareUnderOuter(id a, id b, void*) {
  std::lock_guard<std::mutex> lock(outer);
  return [a compare:b];
}

// outer before inner here, inner before outer in the comparator: a cycle that
// closes only inside GNUstep's sort.
void ourCycle() {
  {
    std::lock_guard<std::mutex> first(outer);
    std::lock_guard<std::mutex> second(inner);
  }
  NSArray* items = [NSArray arrayWithObjects:@"b", @"a", nil];
  std::lock_guard<std::mutex> first(inner);
  [items sortedArrayUsingFunction:compareUnderOuter context:nullptr];
}

void gnustepOrders() {
  [[NSUserDefaults standardUserDefaults] stringForKey:@"NSLanguages"];
  [NSUserDefaults resetStandardUserDefaults];
  [[NSUserDefaults standardUserDefaults] stringForKey:@"NSLanguages"];
  [NSLocale preferredLanguages];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 || (strcmp(argv[1], "ours") != 0 && strcmp(argv[1], "gnustep") != 0)) {
    fprintf(stderr, "usage: lockorders ours|gnustep\n");
    return 2;
  }
  NSAutoreleasePool* pool = [NSAutoreleasePool new];
  if (strcmp(argv[1], "ours") == 0)
    ourCycle();
  else
    gnustepOrders();
  [pool release];
  return 0;
}
