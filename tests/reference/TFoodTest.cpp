// Food and wine: varietals for a dish, dishes for a varietal and the suggested-food texts.
#include "RefTestEnv.h"

#include "foundation/StrUtil.h"
#include "reference/TFood.h"

namespace
{

// A code is a dash followed by abbreviations run together, and it can stand for several varietals
// at once. A name without a code comes back unchanged, so a caller can tell the two apart by the
// leading dash.
TEST(TFoodTables, CodesOfVarietals)
{
    const TFood food;
    const struct {
        const char *varietal;
        const char *code;
    } cases[] = {
        {"Merlot", "-Mt"}, // the last entry listing it
        {"merlot", "-Mt"}, // proper-cased first
        {"Grenache", "-SzMtGe"}, {"Aglianico", "-WZA"},
        {"Pinot Gris", "-PG"},   {"Tempranillo", "Tempranillo"}, // listed nowhere: itself
    };
    for (const auto &c : cases)
        EXPECT_EQ(food.MatchVarietalAbbr(QString::fromLatin1(c.varietal)), QString::fromLatin1(c.code)) << c.varietal;
}

TEST(TFoodTables, VarietalsForAFood)
{
    const TFood food;
    // A single cell gives its varietals joined by semicolons. "Any", or a style the group does not
    // list, walks through all cells of the group and joins everything by commas. The group's first
    // cell is empty, which explains the leading comma, and a varietal found in several cells is
    // repeated.
    const struct {
        const char *name;
        const char *food;
        const char *style;
        bool alternate;
        const char *varietals;
    } cases[] = {
        {"best", "Beef", "Garlic", false, "Zinfandel"},
        {"alternate", "Beef", "Garlic", true, "Sangiovese"},
        {"a code of three varietals", "Beef", "Herbs", false, "Abouriou;Agiorgitiko;Merlot"},
        {"the longer of two codes beginning alike", "Chicken", "Herbs", true,
         "Pinot Noir;Merlot;White Zinfandel;Rose;Grenache;Sparkling;Sparkling White;Champagne;Brut;Blanc de Blanc;"
         "Blanc de Noir"},
        {"any: every cell of the group, repeats kept, the empty cell first", "Chicken", "Any", false,
         ",White Zinfandel,Rose,White Zinfandel,Rose,Pinot Noir,Chardonnay,Chardonnay,White Zinfandel,Rose,"
         "Aglianico,Sauvignon Blanc,Sauvignon Blanc,Chardonnay,Chardonnay,Chardonnay,Merlot,Chardonnay"},
        {"a style the group does not list", "Pizza", "Red", false,
         ",White Zinfandel,Rose,Merlot,Cabernet Sauvignon,Aglianico,Chardonnay,Chardonnay,White Zinfandel,Rose,"
         "Aglianico,Chardonnay,Merlot"},
        {"a food outside the list is beef", "Kangaroo", "Garlic", false, "Zinfandel"},
        {"two joined codes name both parts", "Fish", "Lemon", true, "Pinot Gris;Pinot Grigio;Pinot Blanc;Chardonnay"},
        {"two joined codes the other way", "Seafood", "Pepper", true, "Chardonnay;Pinot Noir"},
    };
    for (const auto &c : cases) {
        const QString f = QString::fromLatin1(c.food), s = QString::fromLatin1(c.style);
        // Both methods take the same food and style; the flag picks the table that is read, best
        // or alternate.
        EXPECT_EQ(c.alternate ? food.MatchAlternateVarietalCSV(f, s) : food.MatchBestVarietalCSV(f, s),
                  QString::fromLatin1(c.varietals))
            << c.name;
    }
    // The free functions must give the same answers as the methods, here the first two cases of
    // the table above.
    EXPECT_EQ(RefBestVarietalsForFood(QStringLiteral("Beef"), QStringLiteral("Garlic")), QStringLiteral("Zinfandel"));
    EXPECT_EQ(RefAlternateVarietalsForFood(QStringLiteral("Beef"), QStringLiteral("Garlic")),
              QStringLiteral("Sangiovese"));
}

TEST(TFoodTables, FoodsAndPreparations)
{
    const TFood food;
    // Without sorting, the foods come in the order of their groups: beef, lamb and veal first,
    // pizza last. With true they come alphabetically.
    EXPECT_EQ(food.MatchFoodCSV(false),
              QStringLiteral("Beef,Lamb,Veal,Pasta,Vegetarian,Fish,Seafood,Chicken,Turkey,Pork,Pizza"));
    EXPECT_EQ(food.MatchFoodCSV(true),
              QStringLiteral("Beef,Chicken,Fish,Lamb,Pasta,Pizza,Pork,Seafood,Turkey,Veal,Vegetarian"));
    // Case does not matter, as "veal" shows. An unknown food falls back to group 0, the group of
    // beef, which is also why "Kangaroo" with garlic gave Zinfandel above.
    const struct {
        const char *food;
        int group;
    } groups[] = {{"Beef", 0}, {"veal", 0}, {"Vegetarian", 1}, {"Seafood", 2}, {"Pork", 3}, {"Pizza", 4}, {"Tofu", 0}};
    for (const auto &g : groups)
        EXPECT_EQ(food.MatchFoodGroup(QString::fromLatin1(g.food)), g.group) << g.food;
    EXPECT_EQ(RefFoodStylesOfFood(QStringLiteral("Pizza")),
              QStringLiteral("Any,Bar-B-Que,Garlic,Herbs,Hot and Spicy,Onion,Tomato"));
    // These are the seven cells of pizza's group, in step with the seven styles just checked, the
    // empty one belonging to "Any". Spelled out they give the list of the Pizza case above:
    // "-WZMCSA" is White Zinfandel, Rose, Merlot, Cabernet Sauvignon and Aglianico, "-Cy" is
    // Chardonnay, "-WZA" is White Zinfandel, Rose and Aglianico, and "-Mt" is Merlot.
    EXPECT_EQ(food.MatchAbreviatedStringCSV(4, 2), QStringLiteral(",-WZMCSA,-Cy,-Cy,-WZA,-Cy,-Mt"));
}

TEST(TFoodTables, FoodsForAVarietal)
{
    const TFood food;
    // The search runs the other way here, from a varietal to the foods whose cells hold its code.
    // Foods come alphabetically and once each, however many styles match. A varietal without a
    // code, or an empty text, gives an empty list.
    const struct {
        const char *varietal;
        const char *foods;
    } cases[] = {
        {"Merlot", "Beef,Chicken,Lamb,Pasta,Pizza,Pork,Turkey,Veal,Vegetarian"},
        {"Tempranillo", ""},
        {"Sauvignon Blanc", "Chicken,Fish,Pasta,Pork,Seafood,Turkey,Vegetarian"},
        {"Zinfandel, Pinot Noir", "Beef,Chicken,Lamb,Pasta,Pork,Turkey,Veal,Vegetarian"}, // "-PNMt" is no "-PN"
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(food.VarietalToFoodGroupCSV(QString::fromLatin1(c.varietal)), QString::fromLatin1(c.foods))
            << c.varietal;
    EXPECT_EQ(RefFoodGroupsOfVarietal(QStringLiteral("Merlot")), food.VarietalToFoodGroupCSV(QStringLiteral("Merlot")));
    // The second argument decides about blends, which are names with a comma. With false a blend
    // gives nothing, with true it is looked up like the rest. A single varietal is answered even
    // with false.
    EXPECT_EQ(food.MatchBestFoodCSV(QStringLiteral("Zinfandel, Pinot Noir"), false), QString()) << "a blend";
    EXPECT_EQ(food.MatchBestFoodCSV(QStringLiteral("Zinfandel, Pinot Noir"), true),
              food.VarietalToFoodGroupCSV(QStringLiteral("Zinfandel, Pinot Noir")));
    EXPECT_EQ(food.MatchBestFoodCSV(QStringLiteral("Merlot"), false), food.VarietalToFoodGroupCSV("Merlot"));
}

TEST(TFoodNotes, TypicalAndAlternateNotes)
{
    const TFood food;
    QStringList lines;
    food.NotesList(lines, QStringLiteral("Zinfandel"), false);
    // Foods that share a preparation are gathered into one line, the last one joined by "or", and
    // the lines are sorted by preparation.
    EXPECT_EQ(lines, (QStringList{"Garlic Beef,Lamb or Veal", "Pepper Beef,Lamb or Veal", "Tomato Beef,Lamb or Veal",
                                  "Tomato or Marinara Pasta or Vegetarian"}));
    // Every line ends with a line break, the last one too. The headings below rely on this when
    // they put texts one after another.
    EXPECT_EQ(food.NotesText(QStringLiteral("Zinfandel"), false), lines.join(kCrLf) + kCrLf);
    // Items that contain a comma are quoted. The last one has none and stays bare.
    EXPECT_EQ(food.NotesCsv(QStringLiteral("Zinfandel"), false),
              QStringLiteral("\"Garlic Beef,Lamb or Veal\",\"Pepper Beef,Lamb or Veal\",\"Tomato Beef,Lamb or Veal\","
                             "Tomato or Marinara Pasta or Vegetarian"));

    // A code met inside longer cells ("-CS" in "-CSBM" and "-WZMCSA") counts; the preparation names are shortened.
    food.NotesList(lines, QStringLiteral("Cabernet Sauvignon"), false);
    EXPECT_TRUE(lines.contains(QStringLiteral("Roast or Grilled Beef,Lamb or Veal")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Bar-B-Que Beef,Lamb,Pizza or Veal")));
    food.NotesList(lines, QStringLiteral("Chardonnay"), false);
    EXPECT_TRUE(lines.contains(QStringLiteral("Grilled Dark Fish or Seafood")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Herb Chicken,Pizza,Pork or Turkey")));

    // Alternates leave out a preparation the best suggestions already give for those foods: Chardonnay
    // is the best choice with pepper for fish, and its alternate cell there joins two codes.
    QStringList best, alternate;
    food.NotesList(best, QStringLiteral("Chardonnay"), false);
    food.NotesList(alternate, QStringLiteral("Chardonnay"), true);
    EXPECT_TRUE(best.contains(QStringLiteral("Pepper Chicken,Fish,Pork,Seafood or Turkey")));
    // The list is compared whole, so a line for pepper anywhere in it would fail the test.
    EXPECT_EQ(alternate, (QStringList{"Basil or Pesto Pasta or Vegetarian", "Cream Sauce Pasta or Vegetarian",
                                      "Lemon Fish or Seafood", "Mustard Chicken,Pork or Turkey",
                                      "Parmesan Pasta or Vegetarian", "Tomato Chicken,Pizza,Pork or Turkey"}));
}

TEST(TFoodNotes, SuggestedFoodHeadings)
{
    const TFood food;
    // With notes of its own a wine gets both parts, and an extra line break leaves a blank line
    // between them. No such break follows the alternatives.
    EXPECT_EQ(food.NotesWithHeading(QStringLiteral("Zinfandel"), kColourRed),
              QStringLiteral("Suggested Food:") + kCrLf + food.NotesText(QStringLiteral("Zinfandel"), false) + kCrLf +
                  QStringLiteral("Alternative Food:") + kCrLf + food.NotesText(QStringLiteral("Zinfandel"), true));
    // Without notes of its own a wine takes those of its colour's blend.
    const QString rose = food.NotesText(QStringLiteral("Rose"), false);
    // Guards the next comparison: were the Rose notes empty, the fallback would not be shown to
    // work.
    ASSERT_FALSE(rose.isEmpty());
    // Tempranillo is in no table, so the colour decides: blush takes the Rose notes and red those
    // of "Red Blend". The borrowed text has a heading ending in a blank instead of a colon, and no
    // alternatives follow.
    EXPECT_EQ(food.NotesWithHeading(QStringLiteral("Tempranillo"), kColourBlush),
              QStringLiteral("Suggested Food ") + kCrLf + rose + kCrLf);
    EXPECT_EQ(food.NotesWithHeading(QStringLiteral("Tempranillo"), kColourRed),
              QStringLiteral("Suggested Food ") + kCrLf + food.NotesText(QStringLiteral("Red Blend"), false) + kCrLf);
    // A colour without a blend to borrow from gives an empty text, without even a heading.
    EXPECT_EQ(food.NotesWithHeading(QStringLiteral("Tempranillo"), kColourFortified), QString());
    EXPECT_EQ(food.NotesWithHeading(QStringLiteral("Tempranillo"), 3), QString()) << "colours compared whole";
}

} // namespace
