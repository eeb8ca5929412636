import Korvena

// Diet, sleep, immunity and digestion, with the biomedical observations.
GradedObservationSection {
    objectName: "clinicalBiomedicalSection"
    title: "MODUŁ 7: PROFIL BIOMEDYCZNY"
    iconName: "science"
    subtitle: "OCENA BIOMEDYCZNA (DIETA, SEN, ODPORNOŚĆ)"

    dropdowns: [
        { key: "dietaryIssues", label: "Dieta i wybiórczość pokarmowa", iconName: "restaurant",
          options: [
              ["Dieta zróżnicowana (Norma)", "Norma"],
              ["Lekka wybiórczość pokarmowa (neofobia)", "Lekka wybiórczość"],
              ["Skrajna wybiórczość (ARFID, jada 3 produkty)", "Skrajna wybiórczość"],
              ["Dieta eliminacyjna (np. bezglutenowa, 3xBez)", "Dieta specjalistyczna"]
          ] },
        { key: "sleepQuality", label: "Jakość snu", iconName: "bedtime",
          options: [
              ["Zasypia łatwo, przesypia noc", "Dobry"],
              ["Trudności z zasypianiem (> 1h)", "Trudności z zasypianiem"],
              ["Częste wybudzenia nocne / koszmary", "Częste wybudzenia"],
              ["Całkowite zaburzenia rytmu snu i czuwania", "Zaburzenia rytmu dobowego"]
          ] },
        { key: "immunityAndInfections", label: "Odporność i infekcje", iconName: "coronavirus",
          options: [
              ["Rzadkie infekcje (Norma)", "Norma"],
              ["Częste infekcje GDO (> 6-8x w roku)", "Częste infekcje"],
              ["Silne alergie, astma, AZS", "Alergie"],
              ["Podejrzenie PANDAS / PANS (infekcje paciorkowcowe)", "PANDAS / PANS"]
          ] },
        { key: "gastrointestinalIssues", label: "Problemy gastryczne", iconName: "local_hospital",
          options: [
              ["Brak problemów trawiennych", "Brak"],
              ["Nawykowe zaparcia / bóle brzucha", "Zaparcia"],
              ["Częste biegunki / luźne stolce", "Biegunki"],
              ["Refluks żołądkowo-przełykowy (GERD)", "Refluks"]
          ] }
    ]

    observation: ({
        key: "biomedicalObservationsController",
        label: "Obserwacje biomedyczne (suplementacja, nietypowe zachowania, PANS/PANDAS)",
        hint: "np. dziecko bierze dużo suplementów, pojawia się nagłe pogorszenie zachowania po infekcji...",
        fieldKey: "biomedical_obs"
    })
}
