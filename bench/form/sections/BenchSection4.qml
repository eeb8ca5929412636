BenchSection { number: 4 }
