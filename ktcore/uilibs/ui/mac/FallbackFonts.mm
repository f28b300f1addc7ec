#import "ui/mac/FallbackFonts.h"

#import <AppKit/AppKit.h>

namespace {

// Faces of a family member, in the order availableMembersOfFontFamily: gives them.
enum { kMemberName = 0, kMemberTraits = 3, kMemberFields = 4 };
// Faces tried first for a character the text's own font lacks: regular upright
// proportional ones, then regular fixed-pitch ones, then the rest.
enum { kRegular, kFixedPitch, kOther, kTiers };

}  // namespace

namespace ui {

// Characters that the font of a text lacks are drawn in a font that has them
// (Chinese labels and names in a Latin system font). GNUstep substitutes when it
// fixes a text's attributes, but its own search through font descriptors asks for
// the substitute by family name where a face name is needed, gets the original
// font back and draws "?": it does find a face in its preferred font names, so
// every installed face goes there, after the names the user may have set.
void addFallbackFonts() {
  NSFontManager* manager = [NSFontManager sharedFontManager];
  NSArray* families =
      [[manager availableFontFamilies] sortedArrayUsingSelector:@selector(compare:)];
  NSMutableArray* tiers[kTiers];
  for (int i = 0; i < kTiers; i++) tiers[i] = [NSMutableArray array];
  for (NSUInteger f = 0; f < [families count]; f++) {
    NSArray* members = [manager availableMembersOfFontFamily:[families objectAtIndex:f]];
    for (NSUInteger m = 0; m < [members count]; m++) {
      NSArray* member = [members objectAtIndex:m];
      if ([member count] < kMemberFields) continue;
      unsigned traits = [[member objectAtIndex:kMemberTraits] unsignedIntValue];
      int tier = (traits & (NSBoldFontMask | NSItalicFontMask | NSCondensedFontMask |
                            NSNarrowFontMask | NSCompressedFontMask))
                     ? kOther
                 : (traits & NSFixedPitchFontMask) ? kFixedPitch
                                                   : kRegular;
      [tiers[tier] addObject:[member objectAtIndex:kMemberName]];
    }
  }
  NSMutableArray* names = [NSMutableArray array];
  NSArray* own = [NSFont preferredFontNames];
  if (own) [names addObjectsFromArray:own];
  for (int i = 0; i < kTiers; i++) [names addObjectsFromArray:tiers[i]];
  [NSFont setPreferredFontNames:names];
}

}  // namespace ui
