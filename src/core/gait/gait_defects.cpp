/*
 * Holds a fixed catalogue of five gait defects as a static table of string literals, and offers
 * lookups over it. gaitDefects() exposes the whole table as a span in card order. findGaitDefect()
 * and gaitDefectIcon() search it by id. Every pointer and span refers to static storage, so
 * results stay valid for the life of the program and callers must not free them. The texts are
 * UTF-8 Polish, while ids and icon names are plain ASCII.
 */
#include "core/gait/gait_defects.h"

namespace korvena::gait {

namespace {

// Fields follow GaitDefect's order: id, name, icon ligature, description, causes, clinical
// meaning, then the four animation steps. Adjacent literals are joined by the compiler, so
// "porusza " "się" becomes one string with a single space, and each split must keep its space on
// one side. Reordering entries reorders the cards.
constexpr GaitDefect defectTable[] = {
    {
        "chod_na_palcach",
        "Chód na palcach",
        "height",
        "Chód charakteryzujący się brakiem kontaktu pięty z podłożem podczas fazy podporowej. Dziecko "
        "porusza "
        "się i odbija wyłącznie z przodostopia, co prowadzi do przeciążeń aparatu ruchu.",
        "Nawykowe chodzenie na palcach (idiopatyczne), wzmożone napięcie mięśniowe (np. w mózgowym porażeniu "
        "dziecięcym), skrócenie ścięgna Achillesa, nadwrażliwość sensoryczna podeszwy stóp (unikanie nacisku "
        "na "
        "piętę).",
        "Z perspektywy integracji sensorycznej należy sprawdzić, czy u dziecka nie występuje obronność "
        "dotykowa "
        "podeszew stóp oraz czy chód na palcach nie kompensuje nadwrażliwości układu przedsionkowego – "
        "usztywniony tułów chroni wtedy przed utratą równowagi. W terapii stosuje się silne bodźce "
        "proprioceptywne (głęboki nacisk) i powolną stymulację przedsionkową, które pomagają znormalizować "
        "napięcie mięśni prostowników.",
        { "Brak kontaktu pięty z podłożem (heel strike)", "Przeniesienie ciężaru wyłącznie na przodostopie",
            "Nienaturalnie napięte, skrócone ścięgno Achillesa",
            "Sztywna faza odbicia (toe-off) bez przetoczenia stopy" },
    },
    {
        "chod_marynarski",
        "Chód marynarski",
        "swap_horiz",
        "Chód kołyszący (kaczkowaty), w którym następuje nadmierne boczne wychylenie tułowia i miednicy "
        "podczas "
        "każdego kroku. Sylwetka dziecka przechyla się na boki, przypominając chód marynarza.",
        "Niewydolność mięśni odwodzicieli biodra (głównie mięśnia pośladkowego średniego – objaw "
        "Trendelenburga), "
        "dysplazja stawów biodrowych, wrodzone zwichnięcie biodra, osłabienie mięśni dystroficznych.",
        "Wskazuje na bardzo słabą stabilizację centralną i niewystarczającą kokontrakcję mięśni, która jest "
        "jednym z filarów integracji sensorycznej. Terapia opiera się na stymulacji przedsionkowej na "
        "podwieszanym, ruchomym sprzęcie, wymuszającej automatyczne reakcje równoważne i odruchy posturalne.",
        { "Szerokie rozstawienie stóp (szeroka baza podparcia)",
            "Kołysanie boczno-boczne tułowia w fazie przenoszenia",
            "Opadanie miednicy po stronie odciążonej (brak stabilizacji)",
            "Krótkie, niepewne kroki o ograniczonej dynamice" },
    },
    {
        "chod_z_rotacja",
        "Chód z rotacją wewnętrzną",
        "rotate_left",
        "Chód ze stopami skierowanymi do wewnątrz (tzw. chód gołębi). Powoduje zbliżanie się do siebie kolan "
        "i "
        "zaburzenie osiowości całej kończyny dolnej.",
        "Zwiększona antetorsja szyjki kości udowej (rotacja uda), wewnętrzna rotacja kości piszczelowej, "
        "wada "
        "stóp (stopa przywiedziona) lub kompensacja osłabienia rotatorów zewnętrznych.",
        "Dziecko może nieświadomie używać tego wzorca jako strategii blokowania miednicy i kolan, aby zyskać "
        "stabilność. W ujęciu neurorozwojowym często współwystępuje z przetrwałym odruchem Galanta lub "
        "niewystarczającym hamowaniem odruchów prymitywnych kończyn dolnych. Terapia skupia się na "
        "reedukacji "
        "posturalnej i intensywnej stymulacji proprioceptywnej w ruchu liniowym.",
        { "Skręcenie osi podłużnej stopy do wewnątrz",
            "Schodzenie się kolan do środka (pozycja X / koślawość)",
            "Ocieranie o siebie przyśrodkowych części stóp",
            "Częste potykanie się o własne palce i niestabilność" },
    },
    {
        "chod_krawedzie",
        "Chód na krawędziach stóp",
        "align_horizontal_left",
        "Nieprawidłowy rozkład nacisku, w którym stopa ulega nadmiernemu przechyleniu na zewnątrz "
        "(supinacja) "
        "lub do wewnątrz (pronacja), przez co obciążana jest tylko jej krawędź.",
        "Wrodzone lub nabyte wady stóp (stopa szpotawa lub płasko-koślawa), zaburzenie napięcia mięśni "
        "piszczelowych, poszukiwanie silnych bodźców czuciowych (proprioceptywnych) u dzieci ze spektrum "
        "autyzmu.",
        "Częsty objaw poszukiwania bodźców proprioceptywnych: dziecko usztywnia lub skręca staw, aby uzyskać "
        "z torebki stawowej jak najsilniejszą informację czuciową. W terapii stosuje się zastępczą dietę "
        "sensoryczną z dużą ilością głębokiego nacisku i kompresji stawów.",
        { "Nienaturalna supinacja lub pronacja stopy w stawie skokowym",
            "Nacisk i obciążenie skumulowane na zewnętrznej/wewnętrznej krawędzi",
            "Koślawienie lub szpotawienie stępu (zniekształcenie osi pięty)",
            "Brak fazy przetoczenia stopy od pięty do palucha" },
    },
    {
        "brak_naprzemiennosci",
        "Brak naprzemienności",
        "sync_disabled",
        "Zaburzenie naturalnego, skrzyżowanego wzorca chodu (krok prawej nogi z ruchem lewej ręki). Chód "
        "traci "
        "płynność i staje się sztywny, co zwiększa wydatek energetyczny.",
        "Zaburzenia integracji sensorycznej i koordynacji obustronnej, przetrwałe odruchy prymitywne (np. "
        "Asymetryczny Toniczny Odruch Szyjny – ATOS), dysfunkcje układu przedsionkowego lub móżdżku.",
        "Z neurologicznego punktu widzenia to najważniejszy objaw niewystarczającej komunikacji między "
        "półkulami mózgu (przez ciało modzelowate). Terapia obejmuje ćwiczenia przekraczania linii środkowej "
        "ciała, integrację obustronną oraz wygaszanie asymetrycznych odruchów.",
        { "Krok nogą (np. prawą) wysuniętą w przód",
            "Jednoczesny ruch tej samej (prawej) ręki (wzorzec homolateralny)",
            "Zablokowanie naturalnej rotacji klatki piersiowej",
            "Sztywny, \"blokowy\" ruch całego tułowia (brak amortyzacji)" },
    },
};

} // namespace

std::span<const GaitDefect> gaitDefects()
{
    // The span views the table itself, so nothing is copied.
    return defectTable;
}

const GaitDefect *findGaitDefect(QStringView id)
{
    // Linear search over five entries. The first entry whose id matches exactly is returned, and
    // the comparison is case-sensitive.
    for (const GaitDefect &defect : defectTable) {
        // QLatin1String works because every id is ASCII. A non-ASCII id in the table would compare
        // wrongly.
        if (id == QLatin1String(defect.id))
            return &defect;
    }
    return nullptr;
}

QString gaitDefectIcon(QStringView id)
{
    const GaitDefect *defect = findGaitDefect(id);
    // An unknown or empty id falls back to the "directions_walk" ligature rather than an empty
    // icon.
    return QString::fromLatin1(defect ? defect->icon : "directions_walk");
}

} // namespace korvena::gait
