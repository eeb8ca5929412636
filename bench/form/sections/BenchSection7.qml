BenchSection { number: 7 }
