// Keeps the game library non-empty before the first game component lands.
namespace vexa::detail {
int emptyTranslationUnit = 0;
}
