BenchSection { number: 5 }
